-- after: 0117_company_ar_payments
-- "Delete A/R Charge": removes an open charge of the session's pool (of the side given, when one
-- is) and records the deletion in the same transaction, so the log names only charges that went;
-- oresult says why not otherwise. It runs with the session's rights: the row policy and the guard
-- on paid charges (pl_company_charges_paid) judge the delete as they judge the clerk's own.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.delete_ar_charge(iid bigint, iside character varying, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    old pl_company_charges;
    side constant text := upper(trim(coalesce(iside, '')));
BEGIN
    oresult := '';
    SELECT * INTO old FROM pl_company_charges WHERE id = iid AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'The charge was not deleted: it does not exist any more.';
    ELSIF side <> '' AND upper(coalesce(old.vendor_or_buyer, '')) <> side THEN
        oresult := format('The charge was not deleted: it is not a %s charge.', lower(side));
    ELSIF nvl(old.receipt_id, 0) <> 0 THEN
        oresult := format('The charge was not deleted: it is paid by receipt # %s.', old.receipt_id);
    END IF;
    IF oresult <> '' THEN
        RETURN;
    END IF;
    PERFORM pkg_pl_except_event.log_delete_ar_charge(iid);
    DELETE FROM pl_company_charges WHERE id = iid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The charge was not deleted.' USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.delete_ar_charge(iid bigint, iside character varying, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_ar_charge(iid bigint, iside character varying, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_ar_charge(iid bigint, iside character varying, OUT oresult character varying) TO zelto_user;
