-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(iid bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    pay pl_vendor_payment;
    billed timestamp;
    current_result numeric;
    signed_amount numeric;
    adjusted numeric;
    r pl_buyer_payment_receipt;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actAdjustResultCheck') THEN
        oresult := 'You may not adjust resulting checks.';
        RETURN;
    END IF;
    SELECT P.* INTO pay FROM pl_vendor_payment P
    WHERE P.id = iid AND P.pool_id = pool
      AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = P.inventory_id AND I.pool_id = pool)
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    IF pay.manually_entered IS NOT NULL OR nvl(pay.receipt_id, 0) <= 0 OR nvl(pay.type, 0) NOT IN (1, 3) THEN
        oresult := 'This payment is not a resulting check of a receipt or payment run.';
        RETURN;
    END IF;
    SELECT I.vendor_billed_date INTO billed FROM pl_inventory I WHERE I.id = pay.inventory_id FOR UPDATE;
    IF billed IS NULL THEN
        oresult := 'The vendor of this vehicle is not billed: there is no resulting check to adjust.';
        RETURN;
    END IF;
    current_result := pkg_pl_complex_payment.get_proceed_result(pay.inventory_id);
    IF current_result IS NULL THEN
        oresult := 'This vehicle has no sale result.';
        RETURN;
    END IF;
    signed_amount := CASE WHEN nvl(pay.incoming, 0) <> 0 THEN -pay.amount ELSE pay.amount END;
    IF round(current_result, 4) = round(nvl(signed_amount, 0), 4) THEN
        oresult := '';
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = pay.receipt_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'This payment is not a resulting check of a receipt or payment run.';
        RETURN;
    END IF;
    adjusted := round(current_result, 2);
    PERFORM owner_step_begin('adjust resulting check');
    UPDATE pl_vendor_payment
    SET amount = abs(adjusted),
        incoming = CASE WHEN adjusted < 0 THEN 1 ELSE 0 END,
        type = CASE WHEN adjusted < 0 THEN 3 ELSE 1 END
    WHERE id = pay.id;
    -- The receipt's offsets close its vehicles' payments: the difference joins them as an
    -- offset row of its own, so the vehicles and the offsets still net to zero and the check
    -- the receipt issued stays as it was issued.
    IF adjusted <> nvl(signed_amount, 0) THEN
        INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                      company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto,
                                      migration_id)
        VALUES (CASE WHEN adjusted > nvl(signed_amount, 0) THEN 1 ELSE 0 END,
                CASE WHEN adjusted > nvl(signed_amount, 0) THEN nvl(signed_amount, 0) - adjusted ELSE adjusted - nvl(signed_amount, 0) END,
                CASE WHEN adjusted > nvl(signed_amount, 0) THEN 'Offset Proceeds closed by the receipt'
                     ELSE 'Offset LOSs closed by the receipt' END,
                trunc(sysdate()), 11, CASE WHEN pay.num ~ '^[0-9]{1,20}$' THEN pay.num::numeric END, r.id, 0, r.vendor_company_id,
                nvl(r.filing_id, 0), 'VENDOR', CASE WHEN adjusted > nvl(signed_amount, 0) THEN 1 ELSE 3 END, pay.num, pool,
                session_user_id(), 2, 1, r.migration_id);
    END IF;
    PERFORM owner_step_end();
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(iid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(iid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(iid bigint, OUT oresult character varying) TO zelto_user;
