-- The buyer receipt posting works on its items as sets: one statement each for the vehicles'
-- totals, their sale lines, their floor plan, the A/R charges and the prepaids, instead of
-- statements per item, and a vehicle's floor plan is written only where it changes, so a receipt
-- of thousands of items posts in seconds. What it answers and
-- leaves is unchanged: 0 completed; 1 an item was no longer open (a vehicle, charge or prepaid
-- given twice counts as one no longer open); 2 a total differed; 3 the receipt is gone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(
    ireceipt_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id integer)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    cars constant integer[] := coalesce(iinventory_ids, '{}');
    auctions constant integer[] := coalesce(iauction_ids, '{}');
    charges constant integer[] := coalesce(icharge_ids, '{}');
    prepaids constant integer[] := coalesce(iprepaid_ids, '{}');
    r pl_buyer_payment_receipt;
    company integer;
    result integer := 0;
    car_ids integer[];
    car_totals numeric[];
    cars_total numeric := 0;
    charges_total numeric := 0;
    prepaids_total numeric := 0;
    changed integer;
BEGIN
    IF cardinality(cars) <> cardinality(auctions) THEN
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
        -- What the open vehicles come to now (one not open counts nothing and fails below).
        SELECT array_agg(U.id), array_agg(U.total_amount), coalesce(sum(nvl(U.total_amount, 0)), 0)
        INTO car_ids, car_totals, cars_total
        FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
        JOIN v_pl_sold_unpaid U ON U.id = S.inventory_id AND U.auction_id = S.auction_id AND U.pool_id = pool
                               AND U.buyer_company_id = company;
        UPDATE pl_auction_inventory AI SET is_paid = 1, receipt_id = r.id
        FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
        WHERE AI.inventory_id = S.inventory_id AND AI.auction_id = S.auction_id AND nvl(AI.is_paid, 0) = 0
          AND nvl(AI.is_sold, 0) > 0
          AND EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = AI.auction_id AND A.pool_id = pool)
          AND EXISTS (SELECT 1 FROM pl_orgbox B WHERE B.id = AI.buyer_id AND B.company_id = company);
        GET DIAGNOSTICS changed = ROW_COUNT;
        IF changed <> cardinality(cars) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        UPDATE pl_inventory I
        SET fp_company_id = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END,
            fp_amount = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END
        FROM unnest(car_ids, car_totals) AS T (id, total)
        WHERE I.id = T.id AND I.pool_id = pool
          AND (I.fp_company_id IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END
               OR I.fp_amount IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END);

        WITH attached AS (
            UPDATE pl_company_charges SET receipt_id = r.id
            WHERE id = ANY (charges) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING amount)
        SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO changed, charges_total FROM attached;
        IF changed <> cardinality(charges) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        WITH attached AS (
            UPDATE pl_buyer_payment SET receipt_id = r.id
            WHERE id = ANY (prepaids) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING amount)
        SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO changed, prepaids_total FROM attached;
        IF changed <> cardinality(prepaids) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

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
