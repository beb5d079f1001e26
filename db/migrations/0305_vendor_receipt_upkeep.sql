-- Upkeep of a vendor receipt after it was posted, on the server: deleting it, which opens again
-- everything it closed, and taking one vehicle out of it, which leaves the vehicle unbilled and
-- unpaid by the vendor and the rest of the receipt in place. Each routine checks the session's
-- pool and right, records the action in the exception log and does all of its writes or none;
-- the answer is empty on success, else why nothing changed. They run as the session, so the
-- guards on closed vehicles and issued payments hold for it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pkg_pl_except_event.log_delete_vendorpayment(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_VENDORPAYMENT', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_removecar_vendorpayment(iid numeric, iinventory_id numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('REMOVECAR_VENDORPAYMENT', iid, iinventory_id => iinventory_id) $$;

-- Why the session cannot change the vendor receipt: it is none of the session's pool (a receipt
-- of a vendor company, no buyer), or its payment to the vendor went through the bank already.
-- Empty when it can; the receipt is then locked for the caller's transaction.
CREATE FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id integer) RETURNS varchar
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM 1 FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) <> 0 AND nvl(buyer_company_id, 0) = 0
      AND nvl(buyer_id, 0) = 0 AND nvl(complex, 0) = 2
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such vendor receipt.';
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P WHERE P.receipt_id = ireceipt_id AND (P.deposited_date IS NOT NULL OR P.cleared_date IS NOT NULL))
       OR EXISTS (SELECT 1 FROM pl_vendor_payment V WHERE V.receipt_id = ireceipt_id AND V.deposited_date IS NOT NULL) THEN
        RETURN 'The payment of this receipt is deposited or cleared already; the receipt cannot change.';
    END IF;
    RETURN '';
END
$$;

-- Deletes the vendor receipt: the vehicles it billed are unbilled and unpaid by the vendor again
-- (a payment run's mark on them goes too), the proceeds and loss payments it wrote are removed
-- (one entered by hand only leaves the receipt), its A/R charges and A/R prepaids are open
-- again, its payment to the vendor and its offset rows are removed, and so is the receipt.
CREATE FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(ireceipt_id integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    payments integer[];
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actDeleteVendorReceipt') THEN
        oresult := 'You may not delete vendor receipts.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id);
    IF oresult <> '' THEN
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = ireceipt_id;
    BEGIN
        PERFORM pkg_pl_except_event.log_delete_vendorpayment(r.id);
        SELECT coalesce(array_agg(id), '{}') INTO payments FROM pl_vendor_payment WHERE receipt_id = r.id AND pool_id = pool;
        UPDATE pl_inventory I
        SET vendor_billed_date = NULL, vendor_paid_date = NULL,
            adv_vendor_payment_id = CASE WHEN I.adv_vendor_payment_id = nvl(r.migration_id, 0) THEN NULL ELSE I.adv_vendor_payment_id END
        WHERE I.pool_id = pool AND I.manually_billed IS NULL
          AND I.id IN (SELECT V.inventory_id FROM pl_vendor_payment V WHERE V.id = ANY (payments));
        -- A payment leaves its receipt first: then it is an open one, which the guards let go.
        UPDATE pl_vendor_payment SET receipt_id = NULL WHERE id = ANY (payments);
        DELETE FROM pl_vendor_payment WHERE id = ANY (payments) AND manually_entered IS NULL;
        UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = pool;
        UPDATE pl_buyer_payment SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = pool AND nvl(auto, 0) = 0;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND pool_id = pool;
        DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
        oresult := '';
    EXCEPTION WHEN insufficient_privilege OR check_violation THEN
        oresult := SQLERRM;
    END;
END
$$;

-- Takes one vehicle out of the vendor receipt: its proceeds or loss payments of the receipt are
-- removed, the vehicle is unbilled and unpaid by the vendor again, and the receipt's payment to
-- the vendor and its offset shrink by the vehicle's result. The payment must stay above 0, and
-- a receipt's only vehicle stays: delete the receipt instead.
CREATE FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(ireceipt_id integer, iinventory_id integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    vehicles integer;
    payments integer[];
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
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(integer),
    pkg_pl_complex_payment.delete_vendor_payment_type_2(integer),
    pkg_pl_complex_payment.remove_vendor_payment_car(integer, integer),
    pkg_pl_except_event.log_delete_vendorpayment(numeric),
    pkg_pl_except_event.log_removecar_vendorpayment(numeric, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(integer),
    pkg_pl_complex_payment.delete_vendor_payment_type_2(integer),
    pkg_pl_complex_payment.remove_vendor_payment_car(integer, integer),
    pkg_pl_except_event.log_delete_vendorpayment(numeric),
    pkg_pl_except_event.log_removecar_vendorpayment(numeric, numeric) TO zelto_user, zelto_admin;
