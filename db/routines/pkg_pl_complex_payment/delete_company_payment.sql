-- after: 0117_company_ar_payments
-- Removes an open single payment whose money may still be corrected and records the deletion in
-- the same transaction, so the log names only payments that went; oresult says why not otherwise.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.delete_company_payment(iid bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    old pl_buyer_payment;
BEGIN
    SELECT * INTO old FROM pl_buyer_payment WHERE id = iid AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.company_payment_refusal(old);
    -- Money of a deposit made (or that went out on an earlier day) stays as it went: removing the
    -- row would rewrite that deposit. It goes back to the buyer (or vendor) by a payment instead.
    IF oresult = '' THEN
        oresult := pkg_pl_complex_payment.kept_payment_refusal(old, 'delete');
    END IF;
    IF oresult = '' THEN
        PERFORM pkg_pl_except_event.log_delete_ar_payment(iid);
        DELETE FROM pl_buyer_payment WHERE id = iid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The payment was not deleted.' USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.delete_company_payment(iid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_company_payment(iid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_company_payment(iid bigint, OUT oresult character varying) TO zelto_user;
