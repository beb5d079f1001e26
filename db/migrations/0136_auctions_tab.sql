-- The Auctions tab: one row per vehicle per auction, with the auction, sale line and run, the
-- vehicle, its vendor office and representative, and the sale result with its buyer. The view
-- runs with the caller's rights, so the row policies of its tables keep it to the pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_auctions: its current text is db/routines/quendrix/v_pl_auctions.sql

-- The Auctions tab looks its rows up by auction and by buyer number.
CREATE INDEX IF NOT EXISTS pl_auction_inventory_auction_ix ON pl_auction_inventory (auction_id, inventory_id);

-- "Internet Bidding Report": every on-line bid of the auction's vehicles (the floor, bidder 1,
-- left out), vehicle by vehicle in run order, newest bid first.
CALL public.put_report_sql(ARRAY['OnlineBidding.frf'], $sql$
SELECT AI.auction_id, A.code AS auction_code, A.the_date AS auction_date, AI.run_number, AI.seq_order, SL.name AS sale_line_name,
 I.id AS inventory_id, I.ctrl_num, I.year, I.make, I.model, I.vin,
 BH.id, BH.bid_datetime, BH.bid_amt, BH.bid_max, BH.bidder_id, BH.log_msg,
 BC.code AS buyer_code, B.name AS bidder_name, BC.name AS buyer_name
FROM pl_auction A
JOIN pl_auction_inventory AI ON AI.auction_id = A.id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
JOIN pl_bid_history BH ON BH.auction_id = AI.auction_id AND BH.inventory_id = AI.inventory_id AND nvl(BH.bidder_id, 1) <> 1
LEFT JOIN pl_orgbox B ON B.id = BH.bidder_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE A.pool_id = cast(:pool_id as integer) AND A.id = cast(:auction_id as integer)
 AND (nullif(cast(:start_date as text), '') IS NULL OR BH.bid_datetime >= to_date(cast(:start_date as text), 'DD-MON-YYYY'))
ORDER BY AI.run_number, I.id, BH.id DESC
$sql$);
