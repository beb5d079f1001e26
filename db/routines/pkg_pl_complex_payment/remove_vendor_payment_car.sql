-- after: 0117_company_ar_payments
-- Takes one vehicle out of the vendor receipt: its proceeds or loss payments of the receipt are
-- removed, the vehicle is unbilled and unpaid by the vendor again, and the receipt's payment to
-- the vendor and its offset shrink by the vehicle's result. The payment must stay above 0, and
-- a receipt's only vehicle stays: delete the receipt instead.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(ireceipt_id bigint, iinventory_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    vehicles integer;
    payments bigint[];
    car_result numeric;
    net pl_buyer_payment;
    offset_id integer;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actRemoveCarFromVendorReceipt') THEN
        oresult := 'You may not take vehicles out of vendor receipts.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id);
    IF oresult <> '' THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = ireceipt_id;
    SELECT coalesce(array_agg(id), '{}'), sum(CASE WHEN nvl(incoming, 0) <> 0 THEN -amount ELSE amount END)
    INTO payments, car_result
    FROM pl_vendor_payment WHERE receipt_id = r.id AND pool_id = pool AND inventory_id = iinventory_id;
    IF cardinality(payments) = 0 THEN
        oresult := 'The vehicle is not on this receipt.';
        RETURN;
    END IF;
    SELECT count(DISTINCT inventory_id) INTO vehicles FROM pl_vendor_payment WHERE receipt_id = r.id;
    IF vehicles < 2 THEN
        oresult := 'The only vehicle of a receipt cannot leave it; delete the receipt instead.';
        RETURN;
    END IF;
    SELECT * INTO net FROM pl_buyer_payment
    WHERE receipt_id = r.id AND nvl(auto, 0) = 2 AND nvl(outgoing, 0) <> 0 ORDER BY id LIMIT 1 FOR UPDATE;
    IF NOT FOUND OR net.amount <= car_result THEN
        oresult := 'The receipt''s payment to the vendor would not stay above 0 without this vehicle; delete the receipt instead.';
        RETURN;
    END IF;
    BEGIN
        PERFORM pkg_pl_except_event.log_removecar_vendorpayment(r.id, iinventory_id);
        UPDATE pl_inventory I
        SET vendor_billed_date = NULL, vendor_paid_date = NULL,
            adv_vendor_payment_id = CASE WHEN I.adv_vendor_payment_id = nvl(r.migration_id, 0) THEN NULL ELSE I.adv_vendor_payment_id END
        WHERE I.id = iinventory_id AND I.pool_id = pool AND I.manually_billed IS NULL;
        UPDATE pl_vendor_payment SET receipt_id = NULL WHERE id = ANY (payments);
        DELETE FROM pl_vendor_payment WHERE id = ANY (payments) AND manually_entered IS NULL;
        UPDATE pl_buyer_payment SET amount = amount - car_result WHERE id = net.id;
        -- The offset of the vehicle's kind follows: a loss its own offset where the receipt has
        -- one, anything else the offset of the payment (a run's receipt has that one only).
        SELECT id INTO offset_id FROM pl_buyer_payment
        WHERE receipt_id = r.id AND nvl(auto, 0) = 1 AND nvl(outgoing, 0) = 0 AND car_result < 0
        ORDER BY id LIMIT 1;
        IF offset_id IS NOT NULL THEN
            UPDATE pl_buyer_payment SET amount = amount - car_result WHERE id = offset_id;
        ELSE
            SELECT id INTO offset_id FROM pl_buyer_payment
            WHERE receipt_id = r.id AND nvl(auto, 0) = 1 AND nvl(outgoing, 0) <> 0 ORDER BY id LIMIT 1;
            UPDATE pl_buyer_payment SET amount = amount + car_result WHERE id = offset_id;
        END IF;
        DELETE FROM pl_buyer_payment WHERE id = offset_id AND amount = 0;
        oresult := '';
    EXCEPTION WHEN insufficient_privilege OR check_violation THEN
        oresult := SQLERRM;
    END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(ireceipt_id bigint, iinventory_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(ireceipt_id bigint, iinventory_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(ireceipt_id bigint, iinventory_id bigint, OUT oresult character varying) TO zelto_user;
