-- Closing a buyer's selection without taking money: Mark Paid closes vehicles, A/R charges and
-- prepaids that balance to 0 (splitting the last prepaid where it covers more than is owed), a
-- pay-back closes a selection the prepaids exceed and pays the difference back to the buyer by
-- cash, check or wire. The receipt is written inside the same transaction as the closing and
-- the split, so a refused closing leaves neither a receipt, nor a payment, nor a split prepaid.
-- The hand split of an open prepaid is one call too. Like the buyer receipt posting these run
-- with the owner's rights and name every row they touch by the session's pool and the buyer's
-- company themselves; the posting and the closing close their items the same way.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Splits an open buyer prepaid: the row keeps ikeep, a new open row takes the rest; both know
-- the amount and row they came from, the vehicle link stays on the row that was split. False
-- when the payment is not open or ikeep does not leave both parts above 0.
CREATE FUNCTION pkg_pl_complex_payment.split_open_buyer_payment(p pl_buyer_payment, ikeep numeric) RETURNS boolean
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF p.id IS NULL OR nvl(p.receipt_id, 0) <> 0 OR ikeep IS NULL OR ikeep <= 0 OR ikeep >= p.amount THEN
        RETURN false;
    END IF;
    INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer, type,
                                  doc_number, amount_original, id_original, till_number, pool_id, user_id, complex, outgoing)
    VALUES (p.amount - ikeep, p.description, p.the_date, p.payment_type_id, p.num, p.company_id, p.orgbox_id, p.vendor_or_buyer, p.type,
            p.doc_number, nvl(p.amount_original, p.amount), nvl(p.id_original, p.id), p.till_number, p.pool_id, p.user_id, p.complex,
            p.outgoing);
    UPDATE pl_buyer_payment
    SET amount = ikeep, amount_original = nvl(p.amount_original, p.amount), id_original = nvl(p.id_original, p.id)
    WHERE id = p.id;
    RETURN true;
END
$$;

-- The buyer's open prepaid of the session's pool, locked; null when there is none.
CREATE FUNCTION pkg_pl_complex_payment.open_buyer_prepaid(ipayment_id integer, icompany_id integer) RETURNS pl_buyer_payment
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT p FROM pl_buyer_payment p
    WHERE p.id = ipayment_id AND p.pool_id = session_pool_id() AND upper(p.vendor_or_buyer) = 'BUYER' AND nvl(p.receipt_id, 0) = 0
      AND (icompany_id IS NULL OR p.company_id = icompany_id)
    FOR UPDATE
$$;

-- The hand split of an open A/R prepaid: the row keeps ichunk, a new open row takes the rest.
CREATE FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id integer, ichunk numeric, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    p pl_buyer_payment;
BEGIN
    IF NOT pl_session_action_right('actSplitARPayment') THEN
        oresult := 'You may not split payments.';
        RETURN;
    END IF;
    p := pkg_pl_complex_payment.open_buyer_prepaid(ibuyer_payment_id, NULL);
    IF p.id IS NULL THEN
        oresult := 'There is no such open payment.';
        RETURN;
    END IF;
    IF NOT pkg_pl_complex_payment.split_open_buyer_payment(p, ichunk) THEN
        oresult := format('Chunk Amount must be between $%s and $%s!', to_char(0, 'FM9999999990.00'), to_char(p.amount, 'FM9999999990.00'));
        RETURN;
    END IF;
    oresult := '';
END
$$;

-- Closes the selected open items of a buyer company on the receipt: pays the vehicles' sale
-- lines, attaches the A/R charges and prepaids, and answers what the open ones came to (the
-- vehicles with their totals apart, for their floor plan). all_open is false when an item was not
-- open, not the company's or given twice; the caller then undoes it all.
CREATE FUNCTION pkg_pl_complex_payment.close_buyer_items(
    ireceipt_id integer, icompany_id integer, cars integer[], auctions integer[], charges integer[], prepaids integer[],
    OUT all_open boolean, OUT cars_total numeric, OUT charges_total numeric, OUT prepaids_total numeric, OUT car_ids integer[],
    OUT car_totals numeric[])
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    changed integer;
    attached_charges integer;
    attached_prepaids integer;
BEGIN
    SELECT array_agg(U.id), array_agg(U.total_amount), coalesce(sum(nvl(U.total_amount, 0)), 0)
    INTO car_ids, car_totals, cars_total
    FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
    JOIN v_pl_sold_unpaid U ON U.id = S.inventory_id AND U.auction_id = S.auction_id AND U.pool_id = pool
                           AND U.buyer_company_id = icompany_id;
    UPDATE pl_auction_inventory AI SET is_paid = 1, receipt_id = ireceipt_id
    FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
    WHERE AI.inventory_id = S.inventory_id AND AI.auction_id = S.auction_id AND nvl(AI.is_paid, 0) = 0
      AND nvl(AI.is_sold, 0) > 0
      AND EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = AI.auction_id AND A.pool_id = pool)
      AND EXISTS (SELECT 1 FROM pl_orgbox B WHERE B.id = AI.buyer_id AND B.company_id = icompany_id);
    GET DIAGNOSTICS changed = ROW_COUNT;
    WITH attached AS (
        UPDATE pl_company_charges SET receipt_id = ireceipt_id
        WHERE id = ANY (charges) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
          AND upper(vendor_or_buyer) = 'BUYER'
        RETURNING amount)
    SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO attached_charges, charges_total FROM attached;
    WITH attached AS (
        UPDATE pl_buyer_payment SET receipt_id = ireceipt_id
        WHERE id = ANY (prepaids) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
          AND upper(vendor_or_buyer) = 'BUYER'
        RETURNING amount)
    SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO attached_prepaids, prepaids_total FROM attached;
    all_open := changed = cardinality(cars) AND attached_charges = cardinality(charges) AND attached_prepaids = cardinality(prepaids);
END
$$;

-- The buyer receipt posting closes its items as the closing below does (what it answers and
-- leaves is unchanged).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(
    ireceipt_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id integer)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    company integer;
    refused text;
    items record;
    result integer := 0;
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
    SELECT coalesce(T.name::text, 'Payment type ' || P.payment_type_id) INTO refused
    FROM pl_buyer_payment P LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
    WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
      AND P.payment_type_id = ANY (pkg_pl_complex_payment.refused_payment_types(r.buyer_id, company))
    ORDER BY P.id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '% is not accepted from this buyer.', refused USING ERRCODE = 'check_violation';
    END IF;

    BEGIN
        SELECT * INTO items
        FROM pkg_pl_complex_payment.close_buyer_items(r.id, company, coalesce(iinventory_ids, '{}'),
                                                      coalesce(iauction_ids, '{}'), coalesce(icharge_ids, '{}'), coalesce(iprepaid_ids, '{}'));
        IF NOT items.all_open THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF items.cars_total <> nvl(ivehicles_total, 0) OR items.charges_total <> nvl(icharges_total, 0)
           OR items.prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        UPDATE pl_inventory I
        SET fp_company_id = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END,
            fp_amount = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END
        FROM unnest(items.car_ids, items.car_totals) AS T (id, total)
        WHERE I.id = T.id AND I.pool_id = pool
          AND (I.fp_company_id IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END
               OR I.fp_amount IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END);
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

-- Closes the selection of the buyer (a bidder; its company's items) into a new complex receipt
-- dated today. ipayment_type_id 11 is Mark Paid: the selection must balance to 0, and
-- isplit_payment_id (one of the selected prepaids) may give isplit_amount of itself to a new open
-- prepaid first. 1 (Cash), 2 (Check) or 9 (Wire) pays back what the prepaids exceed as one
-- outgoing payment; check and wire need a document number of digits (at most 10), cash has none.
-- Every item must still be open and the company's, and the database's totals after the split
-- must equal the three given. Answers the receipt id; -1 an item was closed meanwhile or is not
-- the company's; -2 a total differs, or the totals do not balance as the kind needs; -3 refused
-- (no right, a bidder not of the pool's buyer domain, an empty selection, a bad type, document
-- number or split). Nothing stays unless a receipt id is answered.
CREATE FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(
    ibuyer_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number varchar,
    isplit_payment_id integer, isplit_amount numeric)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    cars constant integer[] := coalesce(iinventory_ids, '{}');
    auctions constant integer[] := coalesce(iauction_ids, '{}');
    charges constant integer[] := coalesce(icharge_ids, '{}');
    prepaids constant integer[] := coalesce(iprepaid_ids, '{}');
    mark_paid constant boolean := ipayment_type_id = 11;
    doc constant text := CASE WHEN ipayment_type_id IN (2, 9) THEN nullif(trim(idoc_number), '') END;
    net constant numeric := nvl(ivehicles_total, 0) + nvl(icharges_total, 0) - nvl(iprepaids_total, 0);
    company integer;
    company_name text;
    payee text;
    type_name text;
    receipt integer;
    split pl_buyer_payment;
    result integer := 0;
    items record;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right(CASE WHEN mark_paid THEN 'actMarkPaid' ELSE 'actIssueCheck' END) THEN
        RETURN -3;
    END IF;
    SELECT C.id, C.name, CASE WHEN C.company_type_id = 12 THEN O.name ELSE C.name END INTO company, company_name, payee
    FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id JOIN pl_pool P ON P.id = pool
    WHERE O.id = ibuyer_id AND O.type = 6 AND C.domain_id = P.buyer_domain_id;
    IF NOT FOUND THEN
        RETURN -3;
    END IF;
    type_name := CASE WHEN mark_paid THEN 'A/R Payment'
                      ELSE (SELECT T.name FROM pl_payment_type T WHERE T.id = ipayment_type_id AND T.id IN (1, 2, 9)) END;
    IF type_name IS NULL OR (ipayment_type_id IN (2, 9) AND (doc IS NULL OR doc !~ '^[0-9]{1,10}$'))
       OR cardinality(cars) <> cardinality(auctions) OR cardinality(cars) + cardinality(charges) + cardinality(prepaids) = 0
       OR (nvl(isplit_payment_id, 0) <> 0 AND (NOT mark_paid OR NOT isplit_payment_id = ANY (prepaids))) THEN
        RETURN -3;
    END IF;
    IF (mark_paid AND net <> 0) OR (NOT mark_paid AND net >= 0) THEN
        RETURN -2;
    END IF;

    BEGIN
        -- Mark Paid's balance: the part of the last prepaid beyond what is owed stays open.
        IF nvl(isplit_payment_id, 0) <> 0 THEN
            split := pkg_pl_complex_payment.open_buyer_prepaid(isplit_payment_id, company);
            IF split.id IS NULL THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            IF NOT pkg_pl_complex_payment.split_open_buyer_payment(split, split.amount - isplit_amount) THEN
                result := -3;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
        END IF;

        INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                              buyer_company_id, complex)
        VALUES (0, substr(CASE WHEN ipayment_type_id = 1 THEN type_name ELSE type_name || ' #' || nvl(doc, '') END, 1, 20), 0,
                trunc(sysdate()), pool, 0, 0, ibuyer_id, company, 2)
        RETURNING id INTO receipt;

        SELECT * INTO items FROM pkg_pl_complex_payment.close_buyer_items(receipt, company, cars, auctions, charges, prepaids);
        IF NOT items.all_open THEN
            result := -1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF items.cars_total <> nvl(ivehicles_total, 0) OR items.charges_total <> nvl(icharges_total, 0)
           OR items.prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := -2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

        IF net <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
            VALUES (1, -net, substr('Net Payment to ' || company_name, 1, 100), trunc(sysdate()), ipayment_type_id, doc::numeric, receipt,
                    0, company, ibuyer_id, 'BUYER', 1, doc, pool, session_user_id(), 2, 2, substr(payee, 1, 100));
        END IF;
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = receipt;
        result := receipt;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    RETURN result;
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.split_open_buyer_payment(pl_buyer_payment, numeric),
    pkg_pl_complex_payment.close_buyer_items(integer, integer, integer[], integer[], integer[], integer[]),
    pkg_pl_complex_payment.open_buyer_prepaid(integer, integer),
    pkg_pl_complex_payment.split_buyer_payment(integer, numeric),
    pkg_pl_complex_payment.pl_close_buyer_selection(integer, integer[], integer[], integer[], integer[], numeric, numeric, numeric, integer,
                                                    varchar, integer, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_buyer_payment(integer, numeric),
    pkg_pl_complex_payment.pl_close_buyer_selection(integer, integer[], integer[], integer[], integer[], numeric, numeric, numeric, integer,
                                                    varchar, integer, numeric) TO zelto_user, zelto_admin;
