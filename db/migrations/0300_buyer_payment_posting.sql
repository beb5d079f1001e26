-- Buyer payments on the server: the sold vehicles still to be paid with their totals, each
-- vehicle's proceeds and buyer result, the vehicle record following its paid sale line, the
-- posting of a buyer receipt and the payment of company A/R charges in one call each, and the
-- undo of receipts. Every routine runs with the caller's rights (the row policies keep it to the
-- session's pool), checks the rows it touches against the session's pool and the receipt's
-- company, and checks the session's right to the client action it stands for.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A paid sale line shows on the vehicle record (receipt and paid date; a date set already, say
-- by a redate, stays), and a sale line is paid only together with its receipt: clearing one
-- clears the other. A line paid without a receipt (a network sale) keeps its flag.
CREATE OR REPLACE FUNCTION pl_auction_inventory_sale() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF nvl(OLD.is_paid, 0) = 1
       AND (NEW.bid_amount IS DISTINCT FROM OLD.bid_amount OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id
            OR NEW.buyer_auction_id IS DISTINCT FROM OLD.buyer_auction_id OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
            OR nvl(NEW.is_sold, 0) IS DISTINCT FROM nvl(OLD.is_sold, 0) OR NEW.willcall IS DISTINCT FROM OLD.willcall
            OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date) THEN
        RAISE EXCEPTION 'The vehicle is paid: its sale cannot be changed.';
    END IF;
    IF nvl(NEW.is_sold, 0) = 1 AND (nvl(OLD.is_sold, 0) <> 1 OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
                                    OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee) THEN
        UPDATE pl_inventory I
        SET sale_date = (SELECT A.the_date FROM pl_auction A WHERE A.id = NEW.auction_id),
            buyer_id = NEW.buyer_id, bid_amt = NEW.bid_amount, bid_paid = NEW.sale_amount, buyer_fee = NEW.buyer_fee
        WHERE I.id = NEW.inventory_id AND nvl(I.auction_id, NEW.auction_id) = NEW.auction_id;
    END IF;
    IF nvl(NEW.is_paid, 0) = 0 THEN
        NEW.receipt_id := NULL;
    ELSIF nvl(NEW.receipt_id, 0) = 0 AND nvl(OLD.receipt_id, 0) <> 0 THEN
        NEW.is_paid := NULL;
    END IF;
    IF nvl(NEW.receipt_id, 0) IS DISTINCT FROM nvl(OLD.receipt_id, 0) THEN
        UPDATE pl_inventory I
        SET receipt_id = nullif(NEW.receipt_id, 0),
            paid_date = CASE WHEN nvl(NEW.receipt_id, 0) <> 0 THEN coalesce(I.paid_date, sysdate()) END
        WHERE I.id = NEW.inventory_id AND nvl(I.auction_id, NEW.auction_id) = NEW.auction_id
          AND (nvl(NEW.receipt_id, 0) <> 0 OR I.receipt_id = OLD.receipt_id);
    END IF;
    RETURN NEW;
END
$$;

-- A sold vehicle whose sale line is not paid, with what the buyer owes for it.
CREATE VIEW v_pl_sold_unpaid WITH (security_invoker = true) AS
SELECT I.id, AI.auction_id, AI.sale_line_id, AI.id AS auction_inventory_id, A.pool_id, AI.buyer_id, B.company_id AS buyer_company_id,
       A.the_date, A.code, SL.name AS sale_line_name, AI.seq_order, AI.run_number, I.ctrl_num, I.year, I.make, I.model,
       I.color, I.vin, I.filing_id, I.vendor_billed_date, I.vendor_paid_date, I.fp_company_id, I.fp_amount,
       AI.bid_amount, AI.sale_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.tax_fee, AI.delivery_fee, AI.internet_fee,
       AI.late_fee, AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee,
       pl_sale_total_due(AI) AS total_amount
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
WHERE nvl(AI.is_sold, 0) > 0 AND nvl(AI.is_paid, 0) = 0;

-- The sold vehicle's figures gain what the vendor gets (sale price less the vehicle's charges
-- plus its advance prepaids, both counting 0 for a vendor paid on the sale price alone;
-- negative = a loss on sale) and what the buyer paid or owes (the sale line it was paid on, else
-- the sale figures of the vehicle record). The columns it had stay first, as they were.
CREATE OR REPLACE VIEW vw_pl_proceed_result WITH (security_invoker = true) AS
SELECT I.id AS inventory_id, I.pool_id, I.sale_date, coalesce(AI.sale_amount, I.bid_paid) AS sale_amount,
       coalesce(pl_sale_total_due(AI) - coalesce(AI.sale_amount, 0), I.buyer_fee, 0) AS buyer_fees,
       coalesce(C.seller_fees, 0) AS seller_fees, coalesce(C.charges, 0) AS charges,
       coalesce(AI.sale_amount, I.bid_paid, 0) - coalesce(C.charges, 0) AS result,
       I.id, I.receipt_id, nvl(I.bid_paid, 0) AS bid_paid, T.all_charges, T.all_prepaids,
       nvl(I.bid_paid, 0) - T.all_charges + T.all_prepaids AS proceed_result,
       coalesce(pl_sale_total_due(S), nvl(I.bid_paid, 0)) AS buyer_result
FROM pl_inventory I
LEFT JOIN pl_auction_inventory AI ON AI.inventory_id = I.id AND AI.auction_id = I.auction_id AND coalesce(AI.is_sold, 0) > 0
LEFT JOIN LATERAL (SELECT sum(IC.amount) FILTER (WHERE IC.charge_type_id = 6) AS seller_fees, sum(IC.amount) AS charges
                   FROM pl_inventory_charges IC WHERE IC.inventory_id = I.id) C ON true
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN LATERAL (
    SELECT X.* FROM pl_auction_inventory X
    WHERE X.inventory_id = I.id AND nvl(X.is_sold, 0) > 0
    ORDER BY (nvl(X.receipt_id, 0) = nvl(I.receipt_id, 0)) DESC, X.auction_id DESC
    LIMIT 1
) S ON true
CROSS JOIN LATERAL (
    SELECT CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN coalesce(C.charges, 0) ELSE 0 END AS all_charges,
           CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                THEN (SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0)
                      FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2) ELSE 0 END AS all_prepaids
) T
WHERE I.sale_date IS NOT NULL;

-- The vehicle's current proceeds result; null for a vehicle the session does not see.
CREATE FUNCTION pkg_pl_complex_payment.get_proceed_result(iinventory_id integer) RETURNS numeric
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT R.proceed_result FROM vw_pl_proceed_result R WHERE R.id = iinventory_id AND R.pool_id = session_pool_id()
$$;
CREATE FUNCTION get_proceed_result(iinventory_id integer) RETURNS numeric
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_complex_payment.get_proceed_result(iinventory_id)
$$;

-- The desk's action that takes a payment of this type.
CREATE FUNCTION pkg_pl_complex_payment.payment_type_action(itype integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE itype WHEN 1 THEN 'actPayCash' WHEN 2 THEN 'actPayCheck' WHEN 3 THEN 'actPayMoneyOrder'
                      WHEN 4 THEN 'actPayCashiersCheck' WHEN 5 THEN 'actPayDraft' WHEN 8 THEN 'actPayCreditCard'
                      WHEN 9 THEN 'actPayWire' WHEN 10 THEN 'actPayFloorPlan' ELSE 'actPayComplex' END
$$;

-- The buyer company of a receipt: its own, else its bidder's.
CREATE FUNCTION pkg_pl_complex_payment.receipt_buyer_company(r pl_buyer_payment_receipt) RETURNS integer
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce(nullif(r.buyer_company_id, 0), (SELECT B.company_id FROM pl_orgbox B WHERE B.id = r.buyer_id))
$$;

-- Completes a buyer receipt that the receipt editor wrote with its payments: marks the
-- vehicles (sale lines given as two arrays of the same length) paid, attaches the A/R charges
-- and prepaids, and sets the vehicles' floor plan. Every item must still be open and belong to
-- the receipt's buyer company, and the database's totals must equal the three the cashier saw.
-- 0 completed; 1 an item was no longer open; 2 a total differed (both leave neither the
-- receipt nor its entered payments); 3 the receipt is gone (or not a waiting buyer receipt of
-- this pool); nothing is posted unless 0.
CREATE FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(
    ireceipt_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id integer)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    company integer;
    result integer := 0;
    v_amount numeric;
    cars_total numeric := 0;
    charges_total numeric := 0;
    prepaids_total numeric := 0;
    changed integer;
    i integer;
BEGIN
    IF cardinality(coalesce(iinventory_ids, '{}')) <> cardinality(coalesce(iauction_ids, '{}')) THEN
        RAISE EXCEPTION 'Each vehicle needs its auction.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = pool AND nvl(vendor_company_id, 0) = 0 AND nvl(receipt_done, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 3;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P
               WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
                 AND NOT pl_session_action_right(pkg_pl_complex_payment.payment_type_action(P.payment_type_id))
                 AND NOT pl_session_action_right('actPayComplex')) THEN
        RAISE EXCEPTION 'You may not take this kind of payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl(ifp_company_id, 0) > 0 AND NOT EXISTS (
        SELECT 1 FROM pl_company C JOIN pl_pool PL ON PL.id = pool
        WHERE C.id = ifp_company_id AND C.domain_id IN (PL.buyer_domain_id, PL.vendor_domain_id)) THEN
        RAISE EXCEPTION 'The floor plan company is not one of this pool.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    company := pkg_pl_complex_payment.receipt_buyer_company(r);

    BEGIN
        FOR i IN 1 .. cardinality(coalesce(iinventory_ids, '{}')) LOOP
            SELECT U.total_amount INTO v_amount FROM v_pl_sold_unpaid U
            WHERE U.id = iinventory_ids[i] AND U.auction_id = iauction_ids[i] AND U.pool_id = pool AND U.buyer_company_id = company;
            cars_total := cars_total + nvl(v_amount, 0);
            UPDATE pl_auction_inventory AI SET is_paid = 1, receipt_id = r.id
            WHERE AI.inventory_id = iinventory_ids[i] AND AI.auction_id = iauction_ids[i] AND nvl(AI.is_paid, 0) = 0
              AND nvl(AI.is_sold, 0) > 0
              AND EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = AI.auction_id AND A.pool_id = pool)
              AND EXISTS (SELECT 1 FROM pl_orgbox B WHERE B.id = AI.buyer_id AND B.company_id = company);
            GET DIAGNOSTICS changed = ROW_COUNT;
            IF changed = 0 THEN
                result := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            UPDATE pl_inventory
            SET fp_company_id = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END,
                fp_amount = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN v_amount END
            WHERE id = iinventory_ids[i] AND pool_id = pool;
        END LOOP;
        FOR i IN 1 .. cardinality(coalesce(icharge_ids, '{}')) LOOP
            UPDATE pl_company_charges SET receipt_id = r.id
            WHERE id = icharge_ids[i] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING pl_company_charges.amount INTO v_amount;
            IF NOT FOUND THEN
                result := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            charges_total := charges_total + nvl(v_amount, 0);
        END LOOP;
        FOR i IN 1 .. cardinality(coalesce(iprepaid_ids, '{}')) LOOP
            UPDATE pl_buyer_payment SET receipt_id = r.id
            WHERE id = iprepaid_ids[i] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING pl_buyer_payment.amount INTO v_amount;
            IF NOT FOUND THEN
                result := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            prepaids_total := prepaids_total + nvl(v_amount, 0);
        END LOOP;
        IF cars_total <> nvl(ivehicles_total, 0) OR charges_total <> nvl(icharges_total, 0)
           OR prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = r.id;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    IF result <> 0 THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(complex, 0) = 0;
        DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    END IF;
    RETURN result;
END
$$;

-- Pays the selected open A/R charges of a vendor or buyer company with one payment: a receipt
-- (complex 1) named after the payment type and document number, one payment row of the
-- server's total, and the receipt on every charge; or nothing. ocode 0 paid; 1 a charge was no
-- longer open (or not the company's); 2 the charges now add up to ototal instead of itotal.
-- oresult is empty unless the call was refused before anything was tried.
CREATE FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(
    iside varchar, icompany_id integer, ientity_id integer, ipayment_type_id integer, idoc_number varchar,
    icharge_ids integer[], itotal numeric,
    OUT ocode integer, OUT ototal numeric, OUT oreceipt_id integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    side constant text := upper(trim(iside));
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    type_name text;
    v_amount numeric;
    i integer;
BEGIN
    ocode := NULL;
    ototal := 0;
    oresult := '';
    IF NOT pl_session_action_right('actMakePayment') THEN
        oresult := 'You may not pay A/R charges.';
        RETURN;
    END IF;
    IF side IS NULL OR side NOT IN ('VENDOR', 'BUYER') THEN
        oresult := 'A company payment is a vendor or a buyer payment.';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = icompany_id
                     AND c.domain_id = CASE WHEN side = 'BUYER' THEN p.buyer_domain_id ELSE p.vendor_domain_id END) THEN
        oresult := 'There is no such ' || lower(side) || ' company.';
        RETURN;
    END IF;
    IF nvl(ientity_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox o WHERE o.id = ientity_id AND o.company_id = icompany_id) THEN
        oresult := CASE WHEN side = 'BUYER' THEN 'The bidder is not one of this buyer company.'
                        ELSE 'The office is not one of this vendor company.' END;
        RETURN;
    END IF;
    SELECT name INTO type_name FROM pl_payment_type WHERE id = ipayment_type_id AND id IN (1, 2, 3, 4, 8, 9);
    IF NOT FOUND THEN
        oresult := 'Payment Type must be selected!';
        RETURN;
    END IF;
    IF doc IS NULL THEN
        oresult := 'Document # must be set!';
        RETURN;
    END IF;
    IF cardinality(coalesce(icharge_ids, '{}')) = 0 THEN
        oresult := 'No A/R charge is selected.';
        RETURN;
    END IF;

    BEGIN
        IF side = 'BUYER' THEN
            INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                                  buyer_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        ELSE
            INSERT INTO pl_buyer_payment_receipt (buyer_id, name, is_draft, the_date, pool_id, user_id, buyer_company_id, filing_id,
                                                  vendor_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        END IF;
        FOR i IN 1 .. cardinality(icharge_ids) LOOP
            UPDATE pl_company_charges SET receipt_id = oreceipt_id
            WHERE id = icharge_ids[i] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
              AND upper(vendor_or_buyer) = side
            RETURNING pl_company_charges.amount INTO v_amount;
            IF NOT FOUND THEN
                ocode := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            ototal := ototal + nvl(v_amount, 0);
        END LOOP;
        IF ototal <> nvl(itotal, 0) THEN
            ocode := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                      company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex)
        VALUES (0, ototal, 'A/R Charges Payment', trunc(sysdate()), ipayment_type_id,
                CASE WHEN doc ~ '^[0-9]{1,20}$' THEN doc::numeric END, oreceipt_id, 0, icompany_id, nvl(ientity_id, 0), side, 4,
                doc, pool, session_user_id(), 1);
        ocode := 0;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        oreceipt_id := NULL;
        IF ocode = 1 THEN
            ototal := NULL;
        END IF;
    END;
END
$$;

-- Undoes a buyer receipt of the session's pool: its vehicles are unpaid again and its A/R
-- charges open again. Deleting also opens its prepaids again and drops the payments taken on
-- it; clearing keeps every payment the buyer made on it as an open A/R prepaid of the buyer
-- company, while the rows the posting wrote itself (offsets, payments back to the buyer) go
-- with the receipt.
CREATE FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id integer, ikeep boolean) RETURNS varchar
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
BEGIN
    IF ikeep AND NOT pl_session_action_right('actClearReceipt') THEN
        RETURN 'You may not clear receipts.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceipt') AND NOT pl_session_action_right('actDeleteReceiptRestricted') THEN
        RETURN 'You may not delete receipts.';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) = 0 AND nvl(filing_id, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such buyer receipt.';
    END IF;
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE receipt_id = r.id;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id;
    IF ikeep THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(auto, 0) <> 0;
        UPDATE pl_buyer_payment
        SET receipt_id = NULL, complex = 2, type = 4, vendor_or_buyer = 'BUYER',
            company_id = coalesce(nullif(company_id, 0), pkg_pl_complex_payment.receipt_buyer_company(r)),
            orgbox_id = coalesce(nullif(orgbox_id, 0), r.buyer_id, 0)
        WHERE receipt_id = r.id;
    ELSE
        UPDATE pl_buyer_payment SET receipt_id = NULL
        WHERE receipt_id = r.id AND nvl(complex, 0) <> 0 AND nvl(auto, 0) = 0;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$$;
CREATE FUNCTION pkg_pl_complex_payment.delete_buyer_payment_type_2(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql
AS $$
    SELECT pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id, false)
$$;
CREATE FUNCTION pkg_pl_complex_payment.clear_buyer_payment_type_2(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql
AS $$
    SELECT pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id, true)
$$;

-- Joins the open pieces of a split payment back into one row: the original row (or the first
-- piece left) takes the sum of the pieces.
CREATE FUNCTION pkg_pl_complex_payment.restore_original_payment(ibuyer_payment_id integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    keep integer;
    total numeric;
BEGIN
    IF NOT pl_session_action_right('actRestoreOriginalARPayment') AND NOT pl_session_action_right('actRestoreOriginalPayment') THEN
        oresult := 'You may not restore payments.';
        RETURN;
    END IF;
    PERFORM 1 FROM pl_buyer_payment
    WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id) FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment
               WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id) AND nvl(receipt_id, 0) <> 0) THEN
        oresult := 'A piece of this payment is assigned already: it cannot be restored.';
        RETURN;
    END IF;
    SELECT coalesce(max(id) FILTER (WHERE id = ibuyer_payment_id), min(id)), sum(amount) INTO keep, total
    FROM pl_buyer_payment WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id);
    UPDATE pl_buyer_payment SET amount = total, amount_original = total, id_original = ibuyer_payment_id,
        inventory_id = coalesce(inventory_id, (SELECT max(P.inventory_id) FROM pl_buyer_payment P
                                               WHERE P.pool_id = pool AND P.id_original = ibuyer_payment_id))
    WHERE id = keep;
    DELETE FROM pl_buyer_payment
    WHERE pool_id = pool AND id <> keep AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id);
    oresult := '';
END
$$;

-- Undoes a company A/R payment receipt (complex 1): its charges are open again; clearing keeps
-- its payment as an open single payment of the company, deleting removes it.
CREATE FUNCTION pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id integer, ikeep boolean) RETURNS varchar
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    r pl_buyer_payment_receipt;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN ikeep THEN 'actClearReceipt' ELSE 'actDeleteReceipt' END) THEN
        RETURN CASE WHEN ikeep THEN 'You may not clear receipts.' ELSE 'You may not delete receipts.' END;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(complex, 0) = 1 FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such A/R payment receipt.';
    END IF;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id;
    IF ikeep THEN
        UPDATE pl_buyer_payment SET receipt_id = NULL, complex = 2 WHERE receipt_id = r.id;
    ELSE
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$$;
CREATE FUNCTION pkg_pl_complex_payment.clear_payment_type_1(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql
AS $$
    SELECT pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id, true)
$$;
CREATE FUNCTION pkg_pl_complex_payment.delete_payment_type_1(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql
AS $$
    SELECT pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id, false)
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.get_proceed_result(integer), get_proceed_result(integer),
    pkg_pl_complex_payment.payment_type_action(integer),
    pkg_pl_complex_payment.receipt_buyer_company(pl_buyer_payment_receipt),
    pkg_pl_complex_payment.pl_post_buyer_receipt(integer, integer[], integer[], integer[], integer[], numeric, numeric, numeric,
                                                 integer),
    pkg_pl_complex_payment.pl_pay_company_charges(varchar, integer, integer, integer, varchar, integer[], numeric),
    pkg_pl_complex_payment.undo_buyer_receipt(integer, boolean),
    pkg_pl_complex_payment.delete_buyer_payment_type_2(integer),
    pkg_pl_complex_payment.clear_buyer_payment_type_2(integer),
    pkg_pl_complex_payment.restore_original_payment(integer),
    pkg_pl_complex_payment.undo_payment_type_1(integer, boolean),
    pkg_pl_complex_payment.clear_payment_type_1(integer),
    pkg_pl_complex_payment.delete_payment_type_1(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.get_proceed_result(integer), get_proceed_result(integer),
    pkg_pl_complex_payment.payment_type_action(integer),
    pkg_pl_complex_payment.receipt_buyer_company(pl_buyer_payment_receipt),
    pkg_pl_complex_payment.pl_post_buyer_receipt(integer, integer[], integer[], integer[], integer[], numeric, numeric, numeric,
                                                 integer),
    pkg_pl_complex_payment.pl_pay_company_charges(varchar, integer, integer, integer, varchar, integer[], numeric),
    pkg_pl_complex_payment.undo_buyer_receipt(integer, boolean),
    pkg_pl_complex_payment.delete_buyer_payment_type_2(integer),
    pkg_pl_complex_payment.clear_buyer_payment_type_2(integer),
    pkg_pl_complex_payment.restore_original_payment(integer),
    pkg_pl_complex_payment.undo_payment_type_1(integer, boolean),
    pkg_pl_complex_payment.clear_payment_type_1(integer),
    pkg_pl_complex_payment.delete_payment_type_1(integer) TO zelto_user, zelto_admin;
