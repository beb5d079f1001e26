-- Upkeep of a buyer receipt after it was taken, on the server: moving its date, taking one
-- vehicle out of it with the vehicle's money going to the buyer's on-account balance or to an
-- open A/R prepaid, and charging the buyer a reject fee for one of its vehicles. Each routine
-- checks the session's pool and right, records the action in the exception log and does all of
-- its writes or none (the on-account tables refuse client writes, so these run with the
-- owner's rights). The answer is empty on success, else why not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The session's buyer receipt, locked; null when there is none of the session's pool.
CREATE FUNCTION pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id integer) RETURNS pl_buyer_payment_receipt
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT r FROM pl_buyer_payment_receipt r
    WHERE r.id = ireceipt_id AND r.pool_id = session_pool_id() AND nvl(r.vendor_company_id, 0) = 0 AND nvl(r.filing_id, 0) = 0
    FOR UPDATE
$$;

-- The receipt's date (and its vehicles' paid date) moved to today (idays 0) or tomorrow (1).
CREATE FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(ireceipt_id integer, idays integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
BEGIN
    IF idays IS NULL OR idays NOT IN (0, 1) THEN
        oresult := 'A receipt is redated to today or tomorrow only.';
        RETURN;
    END IF;
    IF NOT pl_session_action_right(CASE idays WHEN 0 THEN 'actRedateToToday' ELSE 'actRedateToTomorrow' END) THEN
        oresult := 'You may not redate receipts.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    PERFORM record_money_exception('REDATE_BUYERPAYMENT', r.id, NULL, to_char(trunc(sysdate()) + idays, 'MM/DD/YYYY'), NULL, NULL);
    UPDATE pl_inventory SET paid_date = trunc(sysdate()) + idays
    WHERE receipt_id = r.id OR id IN (SELECT inventory_id FROM pl_auction_inventory WHERE receipt_id = r.id);
    UPDATE pl_buyer_payment_receipt SET the_date = trunc(sysdate()) + idays WHERE id = r.id;
    oresult := '';
END
$$;

-- One vehicle out of the receipt: its sale line unpaid again, and its total either added to the
-- buyer's on-account balance (ito_ar false: the bidder's, and the company's unless it is the
-- public buyers company, with an On Account row of minus the total on the receipt) or made an
-- open A/R prepaid of the chosen payment type (ito_ar true: an Offset row of minus the total on
-- the receipt). A receipt's only vehicle stays on a receipt without A/R charges or prepaids.
CREATE FUNCTION pkg_pl_complex_payment.remove_car_from_receipt(ireceipt_id integer, iinventory_id integer, ito_ar boolean,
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
                                      vendor_or_buyer, type, pool_id, user_id, complex, inventory_id)
        VALUES (total, left(format('For Unpaid Stock #%s: (Paid by %s)', stock, coalesce(paid_by, '')), 100), sysdate(),
                ipayment_type_id, NULL, NULL, bidder.company_id, bidder.id, 'BUYER', 0, r.pool_id, 0, 2, ai.inventory_id);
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

-- A reject fee of irate percent of the vehicle's total as an open A/R charge of the buyer, from
-- the buyer plan's reject charge of the pool's vendor domain (refused when the plan has none).
CREATE FUNCTION pkg_pl_complex_payment.generate_reject_fee(ireceipt_id integer, iinventory_id integer, irate integer,
                                                           OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
    ai pl_auction_inventory;
    fee pl_fp_charge;
    stock bigint;
BEGIN
    IF NOT pl_session_action_right(format('actGenerateRejectFee%s', irate)) THEN
        oresult := 'You may not generate reject fees.';
        RETURN;
    END IF;
    IF irate IS NULL OR irate <= 0 OR irate > 100 THEN
        oresult := 'The reject fee rate must be between 1 and 100 percent.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    SELECT * INTO ai FROM pl_auction_inventory WHERE receipt_id = r.id AND inventory_id = iinventory_id;
    IF NOT FOUND THEN
        oresult := 'The vehicle is not on this receipt.';
        RETURN;
    END IF;
    SELECT fc.* INTO fee FROM pl_fp_charge fc JOIN pl_fp f ON f.id = fc.fp_id
    JOIN pl_pool p ON p.id = r.pool_id AND f.vendor_domain_id = p.vendor_domain_id
    WHERE upper(f.plan_code) = 'BUYER' AND upper(fc.chargename) LIKE 'REJECT%'
    ORDER BY fc.chargename LIMIT 1;
    IF NOT FOUND THEN
        oresult := 'The buyer fee plan has no REJECT charge; no reject fee was generated.';
        RETURN;
    END IF;
    SELECT ctrl_num INTO stock FROM pl_inventory WHERE id = ai.inventory_id;
    PERFORM pkg_pl_except_event.log_rejectfee_buyerpayment(r.id, ai.inventory_id, irate || '%');
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, auction_id, date_time, charge_name, amount, comments,
                                    fp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt, sale_line_id,
                                    pool_id, vendor_or_buyer, migration_id)
    SELECT b.company_id, ai.buyer_id, ai.inventory_id, ai.auction_id, trunc(sysdate()), fee.chargename,
           round(pl_sale_total_due(ai) * irate / 100, 2), left(format('%s%% Reject Fee For Stock #%s', irate, stock), 50), fee.id,
           fee.groupingname, fee.reportingcolumn, fee.income_acct, fee.cost_acct, fee.cost_amt, ai.sale_line_id, r.pool_id, 'BUYER',
           10007
    FROM pl_orgbox b WHERE b.id = ai.buyer_id;
    oresult := '';
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.own_buyer_receipt(integer),
    pkg_pl_complex_payment.redate_buyer_receipt(integer, integer),
    pkg_pl_complex_payment.remove_car_from_receipt(integer, integer, boolean, integer),
    pkg_pl_complex_payment.generate_reject_fee(integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(integer, integer),
    pkg_pl_complex_payment.remove_car_from_receipt(integer, integer, boolean, integer),
    pkg_pl_complex_payment.generate_reject_fee(integer, integer, integer) TO zelto_user, zelto_admin;
