-- "Vehicles Sold but Not Paid by Buyers": what a buyer owes on a vehicle is the sale amount with
-- every fee of the sale (buyer, draft, misc., tax, delivery, internet, late, gate, load, storage,
-- renege and title), as the buyer's payments count it, not the sale amount and the buyer fee alone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['CarsSoldButNotPaid.frf'], $sql$
SELECT nvl(V.buyer_name, '(No Buyer)') AS buyer_name, V.buyer_num, V.auction_code, V.sale_date, V.ctrl_num, V.year, V.make,
 V.model, V.sale_amount, pl_sale_total_due(AI) - nvl(V.sale_amount, 0) AS fees, pl_sale_total_due(AI) AS amount_due
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text), NULL,
 cast(:items as text), NULL, NULL, cast(:yard_id as integer), NULL, NULL) V
JOIN pl_auction_inventory AI ON AI.id = V.auction_inventory_id
WHERE V.is_sold > 0 AND V.paid_date IS NULL
ORDER BY V.buyer_name, V.sale_date, V.ctrl_num
$sql$);
