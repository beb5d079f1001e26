-- after: 0117_company_ar_payments
-- Voids a check the pool wrote from a vehicle's payments (the vendor payment iid of the
-- session's pool, outside any receipt or run, not cleared, not voided): it pays nothing from now
-- on, so a vendor it settled is unpaid again. A closed vehicle's check is not voided: its money
-- would no longer balance. Empty answer on success.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.void_vehicle_check(iid bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    chk pl_vendor_payment;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actMarkVoided') THEN
        oresult := 'You may not void checks.';
        RETURN;
    END IF;
    SELECT V.* INTO chk FROM pl_vendor_payment V
    WHERE V.id = iid AND V.pool_id = pool AND nvl(V.incoming, 0) = 0 AND V.payment_type_id = 2 AND V.amount > 0
      AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.cleared_date IS NULL AND V.voided_date IS NULL
      AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'This is no check of this pool that can be voided (cleared and voided checks stay as they are).';
        RETURN;
    END IF;
    IF pl_vehicle_is_closed(chk.inventory_id) THEN
        oresult := 'The vehicle of this check is closed: its check cannot be voided.';
        RETURN;
    END IF;
    UPDATE pl_vendor_payment SET voided_date = sysdate() WHERE id = chk.id;
    PERFORM record_money_exception('VOID_VENDOR_CHECK', chk.id, chk.inventory_id,
                                   left(format('Check %s of a vehicle voided', chk.num), 100), chk.amount, NULL);
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.void_vehicle_check(iid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.void_vehicle_check(iid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.void_vehicle_check(iid bigint, OUT oresult character varying) TO zelto_user;
