-- A vehicle's vendor payments on the server: the resulting check of a billed vehicle brought in
-- line with the vehicle's current result, and a receipt's document number changed on every row
-- the receipt wrote. Each
-- routine checks the session's right to the client action it stands for and that the payment or
-- vehicle is one of the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A receipt's payments change only with their receipt; the adjustment of a resulting check is the
-- one step that changes such a row on its own (amount, direction and kind, nothing else), and it
-- is recorded like an administrator's change. A closed vehicle's payments stay closed to a clerk.
CREATE OR REPLACE FUNCTION pl_vendor_payment_guarded() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed boolean;
    issued boolean;
    adjusting boolean;
BEGIN
    IF quendrix.session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.amount < 0 THEN
        RAISE EXCEPTION 'A vendor payment''s amount cannot be negative: its direction is Incoming or not'
            USING ERRCODE = 'check_violation';
    END IF;
    closed := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
              OR (TG_OP <> 'DELETE' AND quendrix.pl_vehicle_is_closed(NEW.inventory_id));
    issued := TG_OP <> 'INSERT' AND nvl(OLD.receipt_id, 0) > 0
              AND (TG_OP = 'DELETE' OR NEW.amount IS DISTINCT FROM OLD.amount OR NEW.incoming IS DISTINCT FROM OLD.incoming
                   OR NEW.type IS DISTINCT FROM OLD.type OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id);
    adjusting := issued AND TG_OP = 'UPDATE' AND quendrix.owner_step_is('adjust resulting check')
                 AND (to_jsonb(NEW) - ARRAY['amount', 'incoming', 'type']) = (to_jsonb(OLD) - ARRAY['amount', 'incoming', 'type']);
    IF (closed OR (issued AND NOT adjusting)) AND quendrix.session_is_clerk() THEN
        IF closed THEN
            RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RAISE EXCEPTION 'This payment was issued by receipt %: it changes only with its receipt', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF closed OR issued THEN
        PERFORM quendrix.record_money_exception(
            CASE WHEN closed THEN 'CHANGE_CLOSED_VENDORPAYMENT' ELSE 'CHANGE_ISSUED_VENDORPAYMENT' END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.inventory_id ELSE NEW.inventory_id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.description ELSE NEW.description END,
            CASE WHEN TG_OP <> 'INSERT' THEN OLD.amount END,
            CASE WHEN TG_OP <> 'DELETE' THEN NEW.amount END);
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_guarded() FROM PUBLIC;

-- Brings a run's or receipt's resulting check (kind 1 or 3, not entered by hand) of a billed
-- vehicle in line with the vehicle's current result: a loss becomes a loss-on-sale check
-- collected from the vendor, proceeds a check paid to it. The two are compared exactly, to the
-- ten-thousandth; the check keeps two decimals. oresult is empty when the check matches the
-- result (afterwards or already), else why nothing changed. Runs as the owner, since a clerk may
-- not change a receipt's payment by hand; everything it touches is checked here.
CREATE FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(iid integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    pay pl_vendor_payment;
    billed timestamp;
    current_result numeric;
    signed_amount numeric;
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
    PERFORM owner_step_begin('adjust resulting check');
    UPDATE pl_vendor_payment
    SET amount = round(abs(current_result), 2),
        incoming = CASE WHEN current_result < 0 THEN 1 ELSE 0 END,
        type = CASE WHEN current_result < 0 THEN 3 ELSE 1 END
    WHERE id = pay.id;
    PERFORM owner_step_end();
    oresult := '';
END
$$;

-- Gives a vendor receipt a new document number: every vehicle payment of the receipt, the
-- receipt's resulting and offset payments and the receipt's name (the payment type's name, " #"
-- and the number, cut to 20 characters). The number is digits only, at most 10. iid is one of the
-- receipt's vehicle payments. oresult is empty on success, else why nothing changed.
CREATE FUNCTION pkg_pl_complex_payment.change_payment_doc_number(iid integer, inum varchar, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    doc constant text := trim(inum);
    pay pl_vendor_payment;
    type_name text;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actChangeDocNumber') THEN
        oresult := 'You may not change payment document numbers.';
        RETURN;
    END IF;
    IF doc IS NULL OR doc = '' THEN
        oresult := 'Payment Document # Cannot Be Empty!';
        RETURN;
    END IF;
    IF length(doc) > 10 THEN
        oresult := 'Payment Document # Cannot Be More Than 10 Digits!';
        RETURN;
    END IF;
    IF doc !~ '^[0-9]+$' THEN
        oresult := 'Payment Document # must be digits only.';
        RETURN;
    END IF;
    SELECT P.* INTO pay FROM pl_vendor_payment P
    WHERE P.id = iid AND P.pool_id = pool AND nvl(P.receipt_id, 0) > 0
      AND EXISTS (SELECT 1 FROM pl_buyer_payment_receipt R WHERE R.id = P.receipt_id AND R.pool_id = pool);
    IF NOT FOUND THEN
        oresult := 'There is no such receipt payment.';
        RETURN;
    END IF;
    SELECT T.name INTO type_name FROM pl_payment_type T WHERE T.id = pay.payment_type_id;
    PERFORM 1 FROM pl_buyer_payment_receipt WHERE id = pay.receipt_id FOR UPDATE;
    UPDATE pl_vendor_payment SET num = doc WHERE receipt_id = pay.receipt_id AND pool_id = pool;
    UPDATE pl_buyer_payment SET num = doc::numeric, doc_number = doc
    WHERE receipt_id = pay.receipt_id AND pool_id = pool AND complex = 2 AND auto IN (1, 2);
    UPDATE pl_buyer_payment_receipt SET name = substr(nvl(type_name, '') || ' #' || doc, 1, 20)
    WHERE id = pay.receipt_id AND pool_id = pool;
    oresult := '';
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(integer),
    pkg_pl_complex_payment.change_payment_doc_number(integer, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.adjust_vendor_payment(integer),
    pkg_pl_complex_payment.change_payment_doc_number(integer, varchar) TO zelto_user, zelto_admin;
