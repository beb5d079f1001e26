-- after: 0117_company_ar_payments
-- Removes an open single payment of today and records the deletion in the same transaction, so
-- the log names only payments that went; oresult says why not otherwise.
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
    -- Money taken on an earlier day is in that day's deposit: removing the row would rewrite a
    -- deposit already made. It goes back to the buyer (or vendor) by a payment instead.
    IF oresult = '' AND nvl(old.outgoing, 0) = 0 AND coalesce(old.amount, 0) <> 0 AND trunc(old.the_date) < trunc(sysdate()) THEN
        oresult := format(E'This Payment was taken on %s and is in that day''s deposit.\r\n\r\nYou cannot delete it: pay it back instead.',
                          to_char(old.the_date, 'DD-MON-YYYY'));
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
