-- after: 0117_company_ar_payments
-- Closes the selected open items of a buyer company on the receipt: pays the vehicles' sale
-- lines, attaches the A/R charges (the company's own of either side: a dealer that also sells
-- settles its vendor-side charges at the buyer desk too) and prepaids, and answers what the
-- open ones came to (the vehicles with their totals apart, for their floor plan). all_open is false when an item was not
-- open, not the company's or given twice; the caller then undoes it all.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.close_buyer_items(ireceipt_id bigint, icompany_id bigint, cars bigint[], auctions bigint[], charges bigint[], prepaids bigint[], OUT all_open boolean, OUT cars_total numeric, OUT charges_total numeric, OUT prepaids_total numeric, OUT car_ids bigint[], OUT car_totals numeric[])
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
        RETURNING amount)
    SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO attached_charges, charges_total FROM attached;
    WITH attached AS (
        UPDATE pl_buyer_payment SET receipt_id = ireceipt_id
        WHERE id = ANY (prepaids) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
          AND upper(vendor_or_buyer) = 'BUYER' AND nvl(outgoing, 0) = 0 AND voided_date IS NULL
        RETURNING amount)
    SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO attached_prepaids, prepaids_total FROM attached;
    all_open := changed = cardinality(cars) AND attached_charges = cardinality(charges) AND attached_prepaids = cardinality(prepaids);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.close_buyer_items(ireceipt_id bigint, icompany_id bigint, cars bigint[], auctions bigint[], charges bigint[], prepaids bigint[], OUT all_open boolean, OUT cars_total numeric, OUT charges_total numeric, OUT prepaids_total numeric, OUT car_ids bigint[], OUT car_totals numeric[]) FROM PUBLIC;
