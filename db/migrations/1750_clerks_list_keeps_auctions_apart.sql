-- The Clerk's List of a day with two auctions listed both under one sale line with the same run
-- numbers twice, so the clerk could not tell which vehicle belonged to which sale. It now lists
-- one auction after the other (each with its own sale lines), and the clerk may choose one
-- auction of the day ("@ALL Auctions", 0, keeps the whole day).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['CarsForNextAuction.frf'], $sql$
SELECT V.auction_code, V.auction_date, coalesce(V.sale_line_name, '(No Sale Line)') AS sale_line_name,
 V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.vin, V.vendor_name, V.yard_name,
 V.lot_row, V.lot_slot, V.acv, V.minimum_bid
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 cast(:saleline_id as integer) AS saleline_id,
 cast(:auction_id as integer) AS auction_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_auction_vehicle V ON V.pool_id = PRM.pool_id
 AND (V.auction_id = PRM.auction_id OR (nvl(PRM.auction_id, 0) = 0 AND trunc(V.auction_date) = PRM.start_date))
 AND (PRM.saleline_id = 0 OR V.sale_line_id = PRM.saleline_id)
 AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.auction_date, V.auction_code, V.auction_id, coalesce(V.sale_line_name, '(No Sale Line)'), V.seq_order,
 V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_entry('REGULAR', 1010, 'Auction Reports > Clerk''s List', 'CarsforNextAuction1',
    report_file => 'CarsForNextAuction.frf', title => 'Clerks List for Auctions on %s', title_args => '{start_date}',
    dialog => 'Clerk List', start_date => 'next_auction', sale_line => true, auction => true, items => true);
