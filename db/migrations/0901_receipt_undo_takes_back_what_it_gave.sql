-- The undo routines of settled money, now that only routines change it:
-- - a buyer receipt is deleted or cleared only while none of its payments is deposited, cleared
--   or voided, judged on the payments locked for the undo (a deposit racing the undo waits for it,
--   or the undo waits for the deposit and then refuses);
-- - deleting a receipt from which a vehicle was taken takes back the credit the removal gave:
--   the on-account balances with a history row each, and the A/R prepaid (refused once the
--   prepaid, or a part of it, is used on another receipt);
-- - deleting an A/R payment receipt deletes its payment, as the A/R payment screens do, instead
--   of leaving it open as a prepaid next to the charges it paid;
-- - a payment run is undone only while none of its checks is deposited, cleared or voided, read
--   under lock; the undo of a sale's checks leaves out the vehicles a vendor receipt of its own
--   settled, so their vendor is not paid twice;
-- - the exceptional-event writers log rows of the session's pool only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The receipt whose vehicle's removal made this A/R prepaid: the credit goes when the receipt goes.
ALTER TABLE pl_buyer_payment ADD COLUMN credit_from_receipt_id integer;
COMMENT ON COLUMN pl_buyer_payment.credit_from_receipt_id IS
    'the receipt a vehicle was taken from, its total becoming this A/R prepaid';

-- Why the buyer receipt cannot be undone: its money went through the bank already. Empty when it
-- can; its payments are then locked for the caller's transaction.
CREATE FUNCTION pkg_pl_complex_payment.buyer_receipt_refusal(ireceipt_id integer) RETURNS varchar
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    p pl_buyer_payment;
BEGIN
    FOR p IN SELECT * FROM pl_buyer_payment WHERE receipt_id = ireceipt_id ORDER BY id FOR UPDATE LOOP
        IF p.deposited_date IS NOT NULL OR p.cleared_date IS NOT NULL OR p.voided_date IS NOT NULL THEN
            RETURN format('Payment #%s of this receipt is %s already; the receipt cannot be deleted or cleared.',
                          coalesce(nullif(trim(p.doc_number), ''), p.num::text, p.id::text),
                          CASE WHEN p.voided_date IS NOT NULL THEN 'voided'
                               WHEN p.cleared_date IS NOT NULL THEN 'cleared' ELSE 'deposited' END);
        END IF;
    END LOOP;
    RETURN '';
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.buyer_receipt_refusal(integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id integer, ikeep boolean) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
    why varchar;
    used record;
    credit record;
BEGIN
    IF ikeep AND NOT pl_session_action_right('actClearReceipt') THEN
        RETURN 'You may not clear receipts.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceipt') AND NOT pl_session_action_right('actDeleteReceiptRestricted') THEN
        RETURN 'You may not delete receipts.';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) = 0 AND nvl(filing_id, 0) = 0
      AND migration_id IS NULL
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such buyer receipt.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceiptRestricted') AND NOT session_is_admin()
       AND coalesce(trunc(r.the_date) < trunc(sysdate()), true)
       AND (EXISTS (SELECT 1 FROM pl_buyer_payment WHERE receipt_id = r.id)
            OR EXISTS (SELECT 1 FROM pl_auction_inventory WHERE receipt_id = r.id)) THEN
        RETURN 'Only receipts of today or without vehicles and payments may be deleted.';
    END IF;
    why := pkg_pl_complex_payment.buyer_receipt_refusal(r.id);
    IF why <> '' THEN
        RETURN why;
    END IF;
    IF NOT ikeep THEN
        -- The A/R credit a vehicle's removal gave goes with the receipt; once it paid something
        -- else, that receipt goes first.
        SELECT P.id, P.receipt_id INTO used FROM pl_buyer_payment P
        WHERE P.pool_id = r.pool_id AND nvl(P.receipt_id, 0) <> 0
          AND (P.credit_from_receipt_id = r.id
               OR P.id_original IN (SELECT C.id FROM pl_buyer_payment C WHERE C.credit_from_receipt_id = r.id))
        LIMIT 1;
        IF FOUND THEN
            RETURN format('The A/R credit a vehicle taken from this receipt left is used on receipt #%s; delete that receipt first.',
                          used.receipt_id);
        END IF;
    END IF;
    IF ikeep THEN
        PERFORM pkg_pl_except_event.log_clear_buyerpayment(r.id);
    ELSE
        PERFORM pkg_pl_except_event.log_delete_buyerpayment(r.id);
    END IF;
    -- The vehicles were financed through this receipt: they are not any longer, unless the floor
    -- plan company's payment is on record already.
    UPDATE pl_inventory I SET fp_company_id = NULL, fp_amount = NULL
    WHERE I.pool_id = r.pool_id AND nvl(I.fp_company_id, 0) <> 0 AND I.fp_paid_date IS NULL AND I.fp_paid_amount IS NULL
      AND I.id IN (SELECT AI.inventory_id FROM pl_auction_inventory AI WHERE AI.receipt_id = r.id);
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE receipt_id = r.id;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = r.pool_id;
    IF ikeep THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(auto, 0) <> 0;
        UPDATE pl_buyer_payment
        SET receipt_id = NULL, complex = 2, type = 4, vendor_or_buyer = 'BUYER',
            company_id = coalesce(nullif(company_id, 0), pkg_pl_complex_payment.receipt_buyer_company(r)),
            orgbox_id = coalesce(nullif(orgbox_id, 0), r.buyer_id, 0)
        WHERE receipt_id = r.id;
    ELSE
        -- Taking back what the removals gave: the on-account balances, each with its history row,
        -- and the open A/R prepaids (with their split parts).
        FOR credit IN SELECT company_id, sum(amount) AS amount FROM pl_company_onaccount
                      WHERE receipt_id = r.id GROUP BY company_id HAVING sum(amount) <> 0 LOOP
            UPDATE pl_company SET on_account = nvl(on_account, 0) - credit.amount WHERE id = credit.company_id;
            INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, receipt_id)
            VALUES (credit.company_id, sysdate(), session_user_id(), -credit.amount, format('Receipt # %s was deleted', r.id), r.id);
        END LOOP;
        FOR credit IN SELECT orgbox_id, sum(amount) AS amount FROM pl_orgbox_onaccount
                      WHERE receipt_id = r.id GROUP BY orgbox_id HAVING sum(amount) <> 0 LOOP
            UPDATE pl_orgbox SET on_account = nvl(on_account, 0) - credit.amount WHERE id = credit.orgbox_id;
            INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text, receipt_id)
            VALUES (credit.orgbox_id, sysdate(), session_user_id(), -credit.amount, format('Receipt #%s was deleted', r.id), r.id);
        END LOOP;
        DELETE FROM pl_buyer_payment P
        WHERE P.pool_id = r.pool_id AND nvl(P.receipt_id, 0) = 0
          AND (P.credit_from_receipt_id = r.id
               OR P.id_original IN (SELECT C.id FROM pl_buyer_payment C WHERE C.credit_from_receipt_id = r.id));
        -- An A/R payment receipt's payment goes with it, as the A/R payment screens delete it;
        -- other receipts give their A/R prepaids back.
        IF nvl(r.complex, 0) <> 1 THEN
            UPDATE pl_buyer_payment SET receipt_id = NULL
            WHERE receipt_id = r.id AND nvl(complex, 0) <> 0 AND nvl(auto, 0) = 0;
        END IF;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id integer, ikeep boolean) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
    why varchar;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN ikeep THEN 'actClearReceipt' ELSE 'actDeleteReceipt' END) THEN
        RETURN CASE WHEN ikeep THEN 'You may not clear receipts.' ELSE 'You may not delete receipts.' END;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(complex, 0) = 1 FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such A/R payment receipt.';
    END IF;
    why := pkg_pl_complex_payment.buyer_receipt_refusal(r.id);
    IF why <> '' THEN
        RETURN why;
    END IF;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = r.pool_id;
    IF ikeep THEN
        UPDATE pl_buyer_payment SET receipt_id = NULL, complex = 2 WHERE receipt_id = r.id;
    ELSE
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$$;

-- The A/R prepaid a removal makes names the receipt it came from.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id integer, iinventory_id integer, ito_ar boolean,
                                                                         ipayment_type_id integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
    ai pl_auction_inventory;
    total numeric;
    stock bigint;
    bidder pl_orgbox;
    public_buyers boolean;
    paid_by text;
    removed text;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN ito_ar THEN 'actRemoveCarFromReceiptOnAR' ELSE 'actRemoveCarFromReceiptOnAccount' END) THEN
        oresult := 'You may not take vehicles out of receipts.';
        RETURN;
    END IF;
    IF ito_ar AND (ipayment_type_id IS NULL OR ipayment_type_id IN (7, 10)
                   OR NOT EXISTS (SELECT 1 FROM pl_payment_type WHERE id = ipayment_type_id)) THEN
        oresult := 'Choose the kind of funds the A/R prepaid is.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    SELECT * INTO ai FROM pl_auction_inventory
    WHERE receipt_id = r.id AND inventory_id = iinventory_id AND nvl(is_paid, 0) <> 0
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'The vehicle is not paid on this receipt.';
        RETURN;
    END IF;
    IF (SELECT count(*) FROM pl_auction_inventory WHERE receipt_id = r.id) = 1
       AND NOT EXISTS (SELECT 1 FROM pl_company_charges WHERE receipt_id = r.id)
       AND NOT EXISTS (SELECT 1 FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(complex, 0) = 2) THEN
        oresult := 'The only vehicle of a receipt cannot leave it; delete the receipt instead.';
        RETURN;
    END IF;
    SELECT * INTO bidder FROM pl_orgbox WHERE id = ai.buyer_id;
    SELECT ctrl_num INTO stock FROM pl_inventory WHERE id = ai.inventory_id;
    total := pl_sale_total_due(ai);
    public_buyers := EXISTS (SELECT 1 FROM pl_company WHERE id = bidder.company_id AND company_type_id = 12);
    removed := format('Stock #%s was removed from Receipt #%s', stock, r.id);
    IF ito_ar THEN
        PERFORM pkg_pl_except_event.log_removecar_ar_buyerpayment(r.id, ai.inventory_id);
    ELSE
        PERFORM pkg_pl_except_event.log_removecar_oa_buyerpayment(r.id, ai.inventory_id);
    END IF;
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE id = ai.id;
    IF ito_ar THEN
        SELECT t.name || ' #' || coalesce(nullif(p.doc_number, ''), p.num::text, '') INTO paid_by
        FROM pl_buyer_payment p JOIN pl_payment_type t ON t.id = p.payment_type_id
        WHERE p.receipt_id = r.id AND nvl(p.amount, 0) > 0
        ORDER BY nvl(p.complex, 0) = 2, p.id LIMIT 1;
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex, inventory_id, credit_from_receipt_id)
        VALUES (total, left(format('For Unpaid Stock #%s: (Paid by %s)', stock, coalesce(paid_by, '')), 100), sysdate(),
                ipayment_type_id, NULL, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, 0, 2, ai.inventory_id, r.id);
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex)
        VALUES (-total, removed, sysdate(), 11, r.id, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, 0, 0);
    ELSE
        IF NOT public_buyers THEN
            UPDATE pl_company SET on_account = nvl(on_account, 0) + total WHERE id = bidder.company_id;
            INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, receipt_id)
            VALUES (bidder.company_id, sysdate(), session_user_id(), total,
                    format('Stock # %s was removed from Receipt # %s', stock, r.id), r.id);
        END IF;
        INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, receipt_id, num, company_id, orgbox_id,
                                      vendor_or_buyer, type, pool_id, user_id, complex)
        VALUES (-total, removed, sysdate(), 6, r.id, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, session_user_id(), 0);
        UPDATE pl_orgbox SET on_account = nvl(on_account, 0) + total WHERE id = bidder.id;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text, receipt_id)
        VALUES (bidder.id, sysdate(), session_user_id(), total, removed, r.id);
    END IF;
    oresult := '';
END
$$;

-- A run's checks, read under lock: a deposit or void racing the undo is seen, or waits for it.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.runs_undo_refusal(iruns integer[]) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    b pl_buyer_payment;
    v pl_vendor_payment;
BEGIN
    FOR b IN SELECT * FROM pl_buyer_payment WHERE migration_id = ANY (iruns) AND pool_id = session_pool_id()
             ORDER BY migration_id, id FOR UPDATE LOOP
        IF b.deposited_date IS NOT NULL OR b.cleared_date IS NOT NULL OR b.voided_date IS NOT NULL THEN
            RETURN format('Check #%s of payment process %s is %s: the process cannot be undone.',
                          nvl(trim(b.doc_number), cast(b.num AS text)), b.migration_id,
                          CASE WHEN b.voided_date IS NOT NULL THEN 'voided'
                               WHEN b.cleared_date IS NOT NULL THEN 'cleared' ELSE 'deposited' END);
        END IF;
    END LOOP;
    FOR v IN SELECT * FROM pl_vendor_payment WHERE migration_id = ANY (iruns) AND pool_id = session_pool_id()
             ORDER BY migration_id, id FOR UPDATE LOOP
        IF v.deposited_date IS NOT NULL THEN
            RETURN format('Check #%s of payment process %s is deposited: the process cannot be undone.', trim(v.num), v.migration_id);
        END IF;
    END LOOP;
    RETURN '';
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.runs_undo_refusal(integer[]) FROM PUBLIC;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    kind constant text := upper(trim(nvl(ikind, '')));
    run pl_adv_vendor_payment%ROWTYPE;
BEGIN
    IF kind NOT IN ('TOWING', 'REIMBURSE') THEN
        oresult := 'There is no such kind of payment run.';
        RETURN;
    END IF;
    IF pool IS NULL
       OR NOT pl_session_action_right(CASE kind WHEN 'TOWING' THEN 'actUndoAdvanceTowerPayment'
                                               ELSE 'actUndoAdvanceReimbursment' END) THEN
        RAISE EXCEPTION 'You are not allowed to undo this payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    SELECT * INTO run FROM pl_adv_vendor_payment WHERE id = iprocess_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND OR (kind = 'TOWING' AND nvl(run.towing, 0) <> 1) OR (kind = 'REIMBURSE' AND nvl(run.reimburse, 0) <> 1) THEN
        oresult := 'There is no such payment process.';
        RETURN;
    END IF;
    IF run.undo_date IS NOT NULL THEN
        oresult := format('Payment process %s was undone on %s already.', iprocess_id, to_char(run.undo_date, 'MM/DD/YYYY'));
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.runs_undo_refusal(ARRAY[iprocess_id]);
    IF oresult <> '' THEN
        RETURN;
    END IF;
    IF kind = 'TOWING' THEN
        UPDATE pl_inventory_internal R
        SET paid_date = NULL, paid_document = NULL, paid_payment_id = NULL, paid_comments = NULL
        WHERE R.paid_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    ELSE
        UPDATE pl_inventory_internal R
        SET reimbursment_date = NULL, reimbursment_document = NULL, reimbursment_payment_id = NULL,
            reimbursment_comment = NULL
        WHERE R.reimbursment_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    END IF;
    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = iprocess_id AND pool_id = pool;
    PERFORM record_money_exception('UNDO_PAYMENT_PROCESS', iprocess_id, NULL, 'payment process ' || iprocess_id, NULL, NULL);
    oresult := '';
END
$$;

-- The sale's undo leaves out a vehicle whose vendor a receipt of its own settled (a vendor
-- complex payment, not one of the runs): undoing the run must not pay that vendor a second time.
CREATE OR REPLACE FUNCTION pl_undo_checks_from_sale(iauctionid integer, OUT oruns integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    runs integer[];
    sale integer[];
    why text;
BEGIN
    IF NOT pl_session_action_right('actUndoCheckFromSale') THEN
        RAISE EXCEPTION 'You are not allowed to undo the checks of a sale.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT coalesce(array_agg(DISTINCT adv_vendor_payment_id) FILTER (WHERE nvl(adv_vendor_payment_id, 0) > 0), '{}')
    INTO runs
    FROM pl_inventory
    WHERE auction_id = iauctionid AND pool_id = session_pool_id();
    SELECT coalesce(array_agg(I.id), '{}') INTO sale
    FROM pl_inventory I
    WHERE I.auction_id = iauctionid AND I.pool_id = session_pool_id()
      AND NOT EXISTS (SELECT 1 FROM pl_vendor_payment V JOIN pl_buyer_payment_receipt R ON R.id = V.receipt_id
                      WHERE V.inventory_id = I.id AND V.pool_id = I.pool_id AND V.type IN (1, 3)
                        AND NOT (nvl(R.migration_id, 0) = ANY (runs)));
    IF NOT EXISTS (SELECT 1 FROM pl_auction WHERE id = iauctionid AND pool_id = session_pool_id() AND (date_vendors_billed IS NOT NULL OR cardinality(runs) > 0)) THEN
        RAISE EXCEPTION 'The Process Was Not Executed For This Sale!!! There Is Nothing To Undo!!!';
    END IF;
    why := pkg_pl_complex_payment.runs_undo_refusal(runs);
    IF why <> '' THEN
        RAISE EXCEPTION '%', why;
    END IF;
    PERFORM pkg_pl_complex_payment.undo_runs(runs, sale);
    UPDATE pl_auction SET date_vendors_billed = NULL WHERE id = iauctionid AND pool_id = session_pool_id();
    oruns := cardinality(runs);
END
$$;

-- The rows of the kinds the exceptional events name that this transaction deleted: the client
-- records a deletion in the delete's own transaction, after it, when only this list still knows
-- the row was the session's (its row policy let the session delete it).
CREATE FUNCTION pl_remember_deleted() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM set_config('zelto.deleted_rows',
                       coalesce(current_setting('zelto.deleted_rows', true), '') || format(' %s:%s ', TG_TABLE_NAME, OLD.id), true);
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION pl_remember_deleted() FROM PUBLIC;
CREATE TRIGGER pl_inventory_remember_deleted AFTER DELETE ON pl_inventory FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_vendor_payment_remember_deleted AFTER DELETE ON pl_vendor_payment FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_buyer_payment_remember_deleted AFTER DELETE ON pl_buyer_payment FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_buyer_payment_receipt_remember_deleted AFTER DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_company_charges_remember_deleted AFTER DELETE ON pl_company_charges FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();

-- Whether the row an exceptional event names is the session's pool's (its domains' for a
-- company or a bidder), or one this transaction deleted: a session records events about its own
-- rows only, and another pool's row answers as a row that exists nowhere.
CREATE FUNCTION pkg_pl_except_event.names_own_row(ievent_type varchar, iid numeric, iinventory_id numeric) RETURNS boolean
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me pl_pool;
    kind text := CASE
        WHEN ievent_type IN ('DELETE_CAR', 'CHANGE_BUYERFEES', 'CLOSE_CAR', 'UNCLOSE_CAR', 'MOVEOFFLOT_CAR', 'DOWNLOAD_CARDOCS') THEN 'pl_inventory'
        WHEN ievent_type IN ('DELETE_BUYERPAYMENT', 'CLEAR_BUYERPAYMENT', 'REMOVECAR_OA_BUYERPAYMENT', 'REMOVECAR_AR_BUYERPAYMENT',
                             'REJECTFEE_BUYERPAYMENT', 'DELETE_VENDORPAYMENT', 'REMOVECAR_VENDORPAYMENT') THEN 'pl_buyer_payment_receipt'
        WHEN ievent_type = 'DELETE_CHECK' THEN 'pl_vendor_payment'
        WHEN ievent_type = 'DELETE_AR_CHARGE' THEN 'pl_company_charges'
        WHEN ievent_type = 'DELETE_AR_PAYMENT' THEN 'pl_buyer_payment'
        WHEN ievent_type = 'CHANGE_BUYERONACCOUNT' THEN 'pl_company'
        WHEN ievent_type = 'CHANGE_BIDDERONACCOUNT' THEN 'pl_orgbox'
        END;
    deleted constant text := coalesce(current_setting('zelto.deleted_rows', true), '');
BEGIN
    SELECT * INTO me FROM pl_pool WHERE id = session_pool_id();
    IF iinventory_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iinventory_id AND I.pool_id = me.id)
       AND strpos(deleted, format(' pl_inventory:%s ', iinventory_id)) = 0 THEN
        RETURN false;
    END IF;
    IF kind IS NULL THEN
        RETURN true;
    END IF;
    IF iid IS NOT NULL AND strpos(deleted, format(' %s:%s ', kind, iid)) > 0 THEN
        RETURN true;
    END IF;
    RETURN CASE kind
        WHEN 'pl_inventory' THEN EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iid AND I.pool_id = me.id)
        WHEN 'pl_buyer_payment_receipt' THEN EXISTS (SELECT 1 FROM pl_buyer_payment_receipt R WHERE R.id = iid AND R.pool_id = me.id)
        WHEN 'pl_vendor_payment' THEN EXISTS (SELECT 1 FROM pl_vendor_payment V WHERE V.id = iid AND V.pool_id = me.id)
        WHEN 'pl_company_charges' THEN EXISTS (SELECT 1 FROM pl_company_charges C WHERE C.id = iid AND C.pool_id = me.id)
        WHEN 'pl_buyer_payment' THEN EXISTS (SELECT 1 FROM pl_buyer_payment B WHERE B.id = iid AND B.pool_id = me.id)
        WHEN 'pl_company' THEN EXISTS (SELECT 1 FROM pl_company C WHERE C.id = iid
                                       AND C.domain_id IN (me.vendor_domain_id, me.buyer_domain_id))
        ELSE EXISTS (SELECT 1 FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id WHERE O.id = iid
                     AND C.domain_id IN (me.vendor_domain_id, me.buyer_domain_id))
        END;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.names_own_row(varchar, numeric, numeric) FROM PUBLIC;

CREATE OR REPLACE FUNCTION pkg_pl_except_event.write_event(ievent_type varchar, iid numeric, iinventory_id numeric DEFAULT NULL,
                                                           ifee_name varchar DEFAULT NULL, iold numeric DEFAULT NULL,
                                                           inew numeric DEFAULT NULL, sfeerate varchar DEFAULT NULL,
                                                           ireport_code varchar DEFAULT NULL, ireport_name varchar DEFAULT NULL,
                                                           ireport_params varchar DEFAULT NULL) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT pkg_pl_except_event.names_own_row(ievent_type, iid, iinventory_id) THEN
        RAISE EXCEPTION 'Event % names no row of this pool: it is not recorded.', ievent_type
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    INSERT INTO quendrix.pl_exception_event
        (event_type, object_id, inventory_id, fee_name, old_value, new_value, fee_rate,
         report_code, report_name, report_params, user_id, pool_id)
    VALUES (ievent_type, iid, iinventory_id, left(ifee_name, 100), iold, inew, left(sfeerate, 50),
            left(ireport_code, 50), left(ireport_name, 50), left(ireport_params, 50),
            quendrix.session_user_id(), quendrix.session_pool_id());
END
$$;
