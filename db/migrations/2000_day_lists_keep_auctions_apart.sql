-- The sale day's lists asked only a date and listed every auction of that day together in sale
-- line order, so with a morning and an evening sale one lane held both auctions' vehicles with
-- the same run numbers twice. Each list now takes the day's auctions one after the other (the
-- layouts print "Auction: CODE date" over each, and exports carry it as their first column);
-- the lists one sale is run from (the auctioneer's lists, the sales flyer and the bidding cards)
-- also let the clerk choose the one auction ("@ALL Auctions", 0, keeps the whole day). The auction
-- id (last, after what the lists show) breaks the groups: two auctions of a day may carry the
-- same code.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['AuctioneerList.frf', 'AuctioneerListNoBidWatch.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.color, V.keys, V.title_code, V.acv, V.minimum_bid, V.online_bid, V.proxy_bid, V.online_bidder_name,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), cast(:auction_id as integer)) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['AuctioneerListProxyCars.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.color, V.keys, V.title_code, V.acv, V.minimum_bid, V.online_bid, V.proxy_bid, V.online_bidder_name,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), cast(:auction_id as integer)) V
WHERE nvl(V.proxy_bid, 0) > 0
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['SalesFlyer.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 cast(:saleline_id as integer) AS saleline_id,
 cast(:auction_id as integer) AS auction_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_auction_vehicle V ON V.pool_id = PRM.pool_id
 AND (V.auction_id = PRM.auction_id OR (nvl(PRM.auction_id, 0) = 0 AND trunc(V.auction_date) = PRM.start_date))
 AND (PRM.saleline_id = 0 OR V.sale_line_id = PRM.saleline_id)
 AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['BidCardsForNextAuction.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.color, V.vin, V.minimum_bid,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, cast(:auction_id as integer)) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['TitlePickUpLog.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.buyer_num, V.run_number, V.ctrl_num, V.year, V.make, V.model,
 V.vin, V.title_code, V.title_state, V.title_num, V.title_state_received_date,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

CALL public.put_report_sql(ARRAY['ChargesVerification.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.vendor_name, nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges,
 nvl(C.tow_charges, 0) AS tow_charges, nvl(C.total_charges, 0) AS total_charges,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- The yard walks: each auction's vehicles to move (or whose plates to pull) by where they stand.
CALL public.put_report_sql(ARRAY['MoveCarsToSaleLine.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num, V.year, V.make,
 V.model, V.color, V.sale_line_name, V.run_number, V.sale_row, V.sale_slot,
 V.auction_id
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['PullPlateForNextAuction.frf'], $sql$
SELECT V.auction_code, V.auction_date, V.yard_name, V.lot_row, V.lot_slot, V.run_number, V.ctrl_num,
 V.year, V.make, V.model, V.license_plate_num, V.title_code,
 CASE WHEN upper(nvl(V.title_code, ' ')) LIKE '%' || PRM.str11 || '%' || PRM.str12 || '%'
 OR upper(nvl(V.title_code, ' ')) LIKE '%' || PRM.str21 || '%' || PRM.str22 || '%' THEN 'Pull' ELSE '' END AS pull_plate,
 V.auction_id
FROM (SELECT upper(cast(:str11 as text)) AS str11, upper(cast(:str12 as text)) AS str12,
 upper(cast(:str21 as text)) AS str21, upper(cast(:str22 as text)) AS str22) PRM
CROSS JOIN pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text),
 NULL, NULL, NULL, NULL, NULL) V
ORDER BY V.auction_date, V.auction_code, V.auction_id, V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num
$sql$);

-- The entries of the lists one sale is run from ask for the auction as well.
CALL public.put_report_entry('REGULAR', 1080, 'Auction Reports > Sales List Reports > Sales Flyer', 'SalesFlyer1',
    report_file => 'SalesFlyer.frf', title => 'Sale Flyer for Auctions on %s', title_args => '{start_date}',
    dialog => 'Sale Flyer', start_date => 'next_auction', sale_line => true, auction => true, items => true,
    memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1090, 'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List',
    'AuctioneerList1', report_file => 'AuctioneerList.frf', title => 'Auctioneer''s List for Auctions on %s',
    title_args => '{start_date}', dialog => 'Auctioneer''s List', start_date => 'next_auction', sale_line => true,
    auction => true, items => true);
CALL public.put_report_entry('REGULAR', 1100,
    'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List (No Bid Watch Amount)', 'AuctioneerListNoBidWatch1',
    report_file => 'AuctioneerListNoBidWatch.frf',
    title => 'Auctioneer''s List (No Bid Watch Amount) for Auctions on %s', title_args => '{start_date}',
    dialog => 'Auctioneer''s List (No Bid Watch Amount)', start_date => 'next_auction', sale_line => true,
    auction => true, items => true);
CALL public.put_report_entry('REGULAR', 1110,
    'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List (Cars with Proxy Bids Only)',
    'AuctioneerListProxyCars1', report_file => 'AuctioneerListProxyCars.frf',
    title => 'Auctioneer''s List Cars with Proxy Bids for Auctions on %s', title_args => '{start_date}',
    dialog => 'Auctioneer''s List Cars with Proxy Bids', start_date => 'next_auction', sale_line => true,
    auction => true, items => true);
CALL public.put_report_entry('REGULAR', 1300, 'Auction Reports > Bidding Cards', 'BidCardsForNextAuction1',
    report_file => 'BidCardsForNextAuction.frf', dialog => 'Bidding Cards', start_date => 'next_auction',
    auction => true, items => true, memos => 'NONE');
