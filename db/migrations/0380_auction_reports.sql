-- The "Auction Reports" of the report catalogue: the sale-day lists, the auction results and the
-- insurers' consolidated reports, with the shared pieces their SQL reads (the yard choice, the
-- business days, a share of a total, one row per vehicle offered at an auction).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_report_yard_match: its current text is db/routines/quendrix/pl_report_yard_match.sql

-- The days a pool does not work besides Saturdays and Sundays.
CREATE TABLE pl_holiday (
    id serial PRIMARY KEY,
    pool_id integer NOT NULL REFERENCES pl_pool (id) ON DELETE CASCADE,
    holiday date NOT NULL,
    name varchar(60),
    UNIQUE (pool_id, holiday)
);
COMMENT ON TABLE pl_holiday IS 'owner: pool
Days the pool does not work besides weekends; the business days of the time reports skip them.';
SELECT public.restrict_to_pool('pl_holiday', 'pool_id = (SELECT quendrix.session_pool_id())');
GRANT SELECT, INSERT, UPDATE, DELETE ON pl_holiday TO zelto_user, zelto_admin;
GRANT USAGE ON SEQUENCE pl_holiday_id_seq TO zelto_user, zelto_admin;
-- Routine quendrix.pl_business_days: its current text is db/routines/quendrix/pl_business_days.sql
-- Routine quendrix.pl_report_share: its current text is db/routines/quendrix/pl_report_share.sql
-- View quendrix.vw_pl_report_sale: its current text is db/routines/quendrix/vw_pl_report_sale.sql
-- Routine quendrix.pl_report_sales: its current text is db/routines/quendrix/pl_report_sales.sql
-- View quendrix.vw_pl_report_charges: its current text is db/routines/quendrix/vw_pl_report_charges.sql

-- Seller's List: the vendors' vehicles at the auctions of the day.
CALL public.put_report_sql(ARRAY['SellersList.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.claim_num,
 V.year, V.make, V.model, V.vin, V.yard_name, V.acv, V.minimum_bid
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), NULL, NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Vendor Confirmation Report: what each vendor has in the day's sale, to confirm with them.
CALL public.put_report_sql(ARRAY['VendorConfirmation.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.sale_line_name, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make,
 V.model, V.vin, V.acv, V.minimum_bid
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Vendor Bid Report: the vendors' vehicles of the day with the on-line and proxy bids so far.
CALL public.put_report_sql(ARRAY['VendorBidReport.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.sale_line_name, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make,
 V.model, V.acv, V.minimum_bid, V.online_bid, V.proxy_bid, V.bid_amount
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Sales List (Landscape) and with the dealer flag: the day's vehicles, or one auction's, in run
-- order by sale line.
CALL public.put_report_sql(ARRAY['CarsForAuctionsLandscape.frf'], $sql$
SELECT V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.vin,
 V.yard_name, V.lot_row, V.lot_slot, V.keys, V.title_code, V.acv, V.minimum_bid
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), cast(:auction_id as integer)) V
ORDER BY V.auction_date, V.auction_code, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['CarsForAuctionsWithDealer.frf'], $sql$
SELECT V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.vin,
 V.yard_name, CASE WHEN nvl(V.dealer_car, 0) > 0 THEN 'Dealer' ELSE '' END AS dealer_flag, V.acv, V.minimum_bid
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), NULL) V
ORDER BY V.auction_date, V.auction_code, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Auctioneer's lists: the day's vehicles in run order with the bid watch (the on-line high bid)
-- and the proxy bids left for the floor; the third lists only the vehicles with a proxy bid.
CALL public.put_report_sql(ARRAY['AuctioneerList.frf', 'AuctioneerListNoBidWatch.frf'], $sql$
SELECT V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.keys, V.title_code,
 V.acv, V.minimum_bid, V.online_bid, V.proxy_bid, V.online_bidder_name
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), NULL) V
ORDER BY V.sale_line_name, V.auction_code, V.seq_order, V.run_number, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['AuctioneerListProxyCars.frf'], $sql$
SELECT V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.keys, V.title_code,
 V.acv, V.minimum_bid, V.online_bid, V.proxy_bid, V.online_bidder_name
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, cast(:saleline_id as integer), NULL) V
WHERE nvl(V.proxy_bid, 0) > 0
ORDER BY V.sale_line_name, V.auction_code, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Move Cars To Sale Line Report: where each of the day's vehicles stands and the lane it goes to.
CALL public.put_report_sql(ARRAY['MoveCarsToSaleLine.frf'], $sql$
SELECT V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num, V.year, V.make, V.model, V.color, V.sale_line_name,
 V.run_number, V.sale_row, V.sale_slot
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num
$sql$);

-- Internet Bidding Report: every on-line bid of one auction's vehicles, or of all the pool's
-- auctions of the day when no auction is chosen (the floor, bidder 1, left out), vehicle by
-- vehicle in run order, newest bid first.
CALL public.put_report_sql(ARRAY['OnlineBidding.frf'], $sql$
SELECT AI.auction_id, A.code AS auction_code, A.the_date AS auction_date, AI.run_number, AI.seq_order, SL.name AS sale_line_name,
 I.id AS inventory_id, I.ctrl_num, I.year, I.make, I.model, I.vin,
 BH.id, BH.bid_datetime, BH.bid_amt, BH.bid_max, BH.bidder_id, BH.log_msg,
 BC.code AS buyer_code, B.name AS bidder_name, BC.name AS buyer_name
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:auction_id as integer) AS auction_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date) PRM
JOIN pl_auction A ON A.pool_id = PRM.pool_id
 AND (A.id = PRM.auction_id OR PRM.auction_id = 0 AND trunc(A.the_date) = PRM.start_date)
JOIN pl_auction_inventory AI ON AI.auction_id = A.id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
JOIN pl_bid_history BH ON BH.auction_id = AI.auction_id AND BH.inventory_id = AI.inventory_id AND nvl(BH.bidder_id, 1) <> 1
LEFT JOIN pl_orgbox B ON B.id = BH.bidder_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE PRM.auction_id = 0 OR PRM.start_date IS NULL OR BH.bid_datetime >= PRM.start_date
ORDER BY A.the_date, A.code, AI.run_number, I.id, BH.id DESC
$sql$);

-- Auditors Clerks List: the day's vehicles with their results, to check against the block.
CALL public.put_report_sql(ARRAY['CarsForAuctionsWithResults.frf'], $sql$
SELECT V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.vin, V.sale_status,
 V.buyer_num, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount, V.buyer_fee
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.sale_line_name, V.auction_code, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Charge Verification Report: the charges of each of the day's vehicles by kind.
CALL public.put_report_sql(ARRAY['ChargesVerification.frf'], $sql$
SELECT V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.vendor_name,
 nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges,
 nvl(C.tow_charges, 0) AS tow_charges, nvl(C.total_charges, 0) AS total_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
ORDER BY V.sale_line_name, V.auction_code, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Auction Will Call Report: the vehicles of the day that went on call, with the high bid and
-- the vendor's answer.
CALL public.put_report_sql(ARRAY['AuctionWillCalls.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.sale_line_name, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make,
 V.model, V.acv, V.bid_amount, V.buyer_num, V.buyer_name, nvl(V.willcall_choice, 'Open') AS willcall_choice
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
WHERE V.willcall IN ('Yes', 'Called') AND V.is_sold = 0
ORDER BY V.vendor_name, V.office_name, V.sale_line_name, V.run_number, V.ctrl_num
$sql$);
-- Routine quendrix.pl_report_sale_results: its current text is db/routines/quendrix/pl_report_sale_results.sql

CALL public.put_report_sql(ARRAY['AuctionRecoveryRates.frf'], $sql$
SELECT R.* FROM pl_report_sale_results(cast(:pool_id as integer), cast(:start_date as text), cast(:items as text),
 cast(:vendor_type as integer)) R
ORDER BY R.auction_date, R.auction_code, R.sale_line_name
$sql$);
CALL public.put_report_sql(ARRAY['AuctionSalesResults.frf'], $sql$
SELECT R.* FROM pl_report_sale_results(cast(:pool_id as integer), cast(:start_date as text), cast(:items as text), 0) R
ORDER BY R.auction_date, R.auction_code, R.sale_line_name
$sql$);

-- Detailed sale results and the corporate sale details: every vehicle of the day's auctions
-- with its result, the buyer and the fees.
CALL public.put_report_sql(ARRAY['DetailedSalesResults.frf'], $sql$
SELECT V.auction_code, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.vendor_name,
 V.sale_status, V.buyer_num, V.acv, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.auction_code, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['CorporateSaleDetails.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make, V.model,
 V.sale_status, V.buyer_num, V.buyer_name, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 V.buyer_fee, V.misc_fee
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.auction_code, V.run_number, V.ctrl_num
$sql$);

-- Auction Results in one of three orders: buyer, sale line and stock number; sale line and run
-- number; stock number.
CALL public.put_report_sql(ARRAY['AuctionsResults.frf'], $sql$
SELECT V.auction_code, V.buyer_num, V.buyer_name, V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make,
 V.model, V.sale_status, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount, V.buyer_fee
FROM (SELECT cast(:sort_order as text) AS sort_order) PRM
CROSS JOIN pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text),
 NULL, NULL, NULL, NULL, NULL) V
ORDER BY CASE WHEN PRM.sort_order = 'AI.ctrl_num' THEN NULL ELSE V.auction_code END,
 CASE WHEN PRM.sort_order = 'AI.code,AB.num,AI.sale_line_name,AI.ctrl_num' THEN V.buyer_num END,
 CASE WHEN PRM.sort_order = 'AI.ctrl_num' THEN NULL ELSE V.sale_line_name END,
 CASE WHEN PRM.sort_order = 'AI.code,AI.sale_line_name,AI.run_number' THEN V.seq_order END,
 CASE WHEN PRM.sort_order = 'AI.code,AI.sale_line_name,AI.run_number' THEN V.run_number END,
 V.ctrl_num
$sql$);

-- Auction Insurance Report and the consolidated vendor reports: the chosen vendors' vehicles at
-- the auctions between the days with their results; each consolidated style shows its own
-- columns.
CALL public.put_report_sql(ARRAY['AuctionInsurance.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.auction_code, V.ctrl_num, V.claim_num, V.year, V.make, V.model, V.acv,
 V.sale_status, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 AND V.acv > 0 THEN round(100 * V.sale_amount / V.acv, 1) END AS pct_of_acv
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text),
 cast(:predicate as text), cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.auction_date, V.run_number, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['Farmers.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.claim_num, V.ctrl_num, V.year, V.make, V.model, V.vin, V.acv,
 CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount, nvl(C.total_charges, 0) AS total_charges,
 CASE WHEN V.is_sold > 0 THEN V.sale_amount - nvl(C.total_charges, 0) END AS net_amount
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
ORDER BY V.vendor_name, V.office_name, V.claim_num, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['StateFarm.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.claim_num, V.ctrl_num, V.year, V.make, V.model, V.pickup_date, V.auction_date,
 V.sale_status, V.acv, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 CASE WHEN V.is_sold > 0 AND V.acv > 0 THEN round(100 * V.sale_amount / V.acv, 1) END AS pct_of_acv
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.claim_num, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['NationWide.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.claim_num, V.ctrl_num, V.vin, V.year, V.make, V.model, V.title_code,
 V.title_state, V.buyer_num, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount,
 nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
ORDER BY V.vendor_name, V.office_name, V.claim_num, V.ctrl_num
$sql$);
CALL public.put_report_sql(ARRAY['FarmBureau.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.claim_num, V.ctrl_num, V.year, V.make, V.model, V.keys, V.sale_status,
 V.minimum_bid, V.bid_amount, CASE WHEN V.is_sold > 0 THEN V.sale_amount END AS sale_amount, V.buyer_name
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
ORDER BY V.vendor_name, V.office_name, V.claim_num, V.ctrl_num
$sql$);

-- Sold Cars Misc.Fee: the vehicles sold between the days with their misc. and buyer fees.
CALL public.put_report_sql(ARRAY['SoldCarsMiscFeeReport.frf'], $sql$
SELECT V.vendor_name, V.auction_code, V.ctrl_num, V.year, V.make, V.model, V.buyer_num, V.sale_amount,
 nvl(V.buyer_fee, 0) AS buyer_fee, nvl(V.misc_fee, 0) AS misc_fee
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), cast(:end_date as text),
 cast(:predicate as text), cast(:items as text), NULL, cast(:vendor_type as integer), cast(:yard_id as integer), NULL, NULL) V
WHERE V.is_sold > 0
ORDER BY V.vendor_name, V.auction_date, V.ctrl_num
$sql$);

-- Title Pickup Log: the day's vehicles with their title, to sign for the title at pickup.
CALL public.put_report_sql(ARRAY['TitlePickUpLog.frf'], $sql$
SELECT V.buyer_num, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.vin, V.title_code, V.title_state,
 V.title_num, V.title_state_received_date
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Pull Plate Report: the day's vehicles with their plate; the plate is pulled when the title
-- reads as a lien sale (str11, str12) or a salvage certificate (str21, str22).
CALL public.put_report_sql(ARRAY['PullPlateForNextAuction.frf'], $sql$
SELECT V.yard_name, V.lot_row, V.lot_slot, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.license_plate_num,
 V.title_code, CASE WHEN upper(nvl(V.title_code, ' ')) LIKE '%' || PRM.str11 || '%' || PRM.str12 || '%'
 OR upper(nvl(V.title_code, ' ')) LIKE '%' || PRM.str21 || '%' || PRM.str22 || '%' THEN 'Pull' ELSE '' END AS pull_plate
FROM (SELECT upper(cast(:str11 as text)) AS str11, upper(cast(:str12 as text)) AS str12,
 upper(cast(:str21 as text)) AS str21, upper(cast(:str22 as text)) AS str22) PRM
CROSS JOIN pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text),
 NULL, NULL, NULL, NULL, NULL) V
ORDER BY V.yard_name, V.lot_row, V.lot_slot, V.ctrl_num
$sql$);

-- Bidding Cards: one card line per vehicle of the day, in run order.
CALL public.put_report_sql(ARRAY['BidCardsForNextAuction.frf'], $sql$
SELECT V.sale_line_name, V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.vin, V.minimum_bid
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, NULL, cast(:items as text), NULL,
 NULL, NULL, NULL, NULL) V
ORDER BY V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Pre-Sale Charges: the charges so far of the vendors' vehicles in the day's sale.
CALL public.put_report_sql(ARRAY['PresaleChargesForAuction.frf'], $sql$
SELECT V.vendor_name, V.office_name, V.run_number, V.ctrl_num, V.claim_num, V.year, V.make, V.model,
 nvl(C.advance_charges, 0) AS advance_charges, nvl(C.pool_charges, 0) AS pool_charges,
 nvl(C.tow_charges, 0) AS tow_charges, nvl(C.total_charges, 0) AS total_charges
FROM pl_report_sales(cast(:pool_id as integer), cast(:start_date as text), NULL, cast(:predicate as text),
 cast(:items as text), NULL, cast(:vendor_type as integer), NULL, NULL, NULL) V
LEFT JOIN vw_pl_report_charges C ON C.inventory_id = V.inventory_id
ORDER BY V.vendor_name, V.office_name, V.run_number, V.ctrl_num
$sql$);

-- The regular menu's "Auction Reports" (Clerk's List stands at 1010 already).
CALL public.put_report_entry('REGULAR', 1020, 'Auction Reports > Seller''s List', 'SellersList1',
    report_file => 'SellersList.frf', title => 'Seller List for Auctions on %s for Insurance Company\r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Seller List', vendor => 1, start_date => 'next_auction',
    items => true, company_type => true);
CALL public.put_report_entry('REGULAR', 1030, 'Auction Reports > Vendor Confirmation Report', 'VendorConfirmation1',
    report_file => 'VendorConfirmation.frf', title => 'Vendor Confirmation Report for Auctions on %s',
    title_args => '{start_date}', dialog => 'Vendor Confirmation Report', start_date => 'next_auction', items => true,
    memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1040, 'Auction Reports > Vendor Bid Report', 'VendorBidReport1',
    report_file => 'VendorBidReport.frf', title => 'Vendor Bid Report for Auctions on %s', title_args => '{start_date}',
    dialog => 'Vendor Bid Report', vendor => 1, start_date => 'next_auction', items => true, company_type => true,
    yard => true, memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1050, 'Auction Reports > Sales List Reports > Sales List', 'CarsForAuctions1',
    report_file => 'CarsForAuctions.frf', title => 'Sale List for Auctions on %s', title_args => '{start_date}',
    dialog => 'Sale List', start_date => 'next_auction', sale_line => true, auction => true, items => true, memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1060, 'Auction Reports > Sales List Reports > Sales List (Landscape)',
    'CarsForAuctionsLandscape1', report_file => 'CarsForAuctionsLandscape.frf', title => 'Sale List for Auctions on %s',
    title_args => '{start_date}', dialog => 'Sale List', start_date => 'next_auction', sale_line => true, auction => true,
    items => true, memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1070, 'Auction Reports > Sales List Reports > Sales List with Dealer Flag for Cars',
    'CarsForAuctionsWithDealer1', report_file => 'CarsForAuctionsWithDealer.frf',
    title => 'Sale List With Dealer Flag for Auctions on %s', title_args => '{start_date}',
    dialog => 'Sale List (Dealer Car Flag)', start_date => 'next_auction', sale_line => true, items => true, memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1080, 'Auction Reports > Sales List Reports > Sales Flyer', 'SalesFlyer1',
    report_file => 'SalesFlyer.frf', title => 'Sale Flyer for Auctions on %s', title_args => '{start_date}',
    dialog => 'Sale Flyer', start_date => 'next_auction', sale_line => true, items => true, memos => 'FOUR');
CALL public.put_report_entry('REGULAR', 1090, 'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List',
    'AuctioneerList1', report_file => 'AuctioneerList.frf', title => 'Auctioneer''s List for Auctions on %s',
    title_args => '{start_date}', dialog => 'Auctioneer''s List', start_date => 'next_auction', sale_line => true,
    items => true);
CALL public.put_report_entry('REGULAR', 1100,
    'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List (No Bid Watch Amount)', 'AuctioneerListNoBidWatch1',
    report_file => 'AuctioneerListNoBidWatch.frf',
    title => 'Auctioneer''s List (No Bid Watch Amount) for Auctions on %s', title_args => '{start_date}',
    dialog => 'Auctioneer''s List (No Bid Watch Amount)', start_date => 'next_auction', sale_line => true, items => true);
CALL public.put_report_entry('REGULAR', 1110,
    'Auction Reports > Auctioneer''s List Reports > Auctioneer''s List (Cars with Proxy Bids Only)',
    'AuctioneerListProxyCars1', report_file => 'AuctioneerListProxyCars.frf',
    title => 'Auctioneer''s List Cars with Proxy Bids for Auctions on %s', title_args => '{start_date}',
    dialog => 'Auctioneer''s List Cars with Proxy Bids', start_date => 'next_auction', sale_line => true, items => true);
CALL public.put_report_entry('REGULAR', 1120, 'Auction Reports > Move Cars To Sale Line Report', 'MoveCarsToSaleLine1',
    report_file => 'MoveCarsToSaleLine.frf', title => 'Move Cars To Sale Line Report on %s', title_args => '{start_date}',
    dialog => 'Move Cars To Sale Report', start_date => 'next_auction', items => true);
CALL public.put_report_entry('REGULAR', 1130, 'Auction Reports > Internet Bidding Report', 'InternetBiddingReport1',
    action => 'actInternetBidding', hint => 'To display the online bidding activity for an auction...',
    report_file => 'OnlineBidding.frf', title => 'Online Bidding for Auction %s (Date: %s)',
    title_args => '{auction,start_date}', dialog => 'Internet Bid Report', start_date => 'today', auction => true);
CALL public.put_report_entry('REGULAR', 1140, 'Auction Reports > Auctions Results > Auditors Clerks List',
    'CarsForAuctionsWithResults1', report_file => 'CarsForAuctionsWithResults.frf',
    title => 'Auditor Clerk List for Auctions on %s', title_args => '{start_date}', dialog => 'Auditor Clerk List',
    start_date => 'next_auction', items => true);
CALL public.put_report_entry('REGULAR', 1150, 'Auction Reports > Auctions Results > Charge Verification Report',
    'ChargesVerification1', report_file => 'ChargesVerification.frf', title => 'Charge Verification Report on %s',
    title_args => '{start_date}', dialog => 'Charge Verification Report', start_date => 'next_auction', items => true);
CALL public.put_report_entry('REGULAR', 1160, 'Auction Reports > Auctions Results > Auction Will Call Report',
    'AuctionWillCalls1', report_file => 'AuctionWillCalls.frf', title => 'Auction Will Calls on %s, %s',
    title_args => '{start_date,items}', dialog => 'Auction Will Calls', start_date => 'last_auction', items => true);
CALL public.put_report_entry('REGULAR', 1170,
    'Auction Reports > Auctions Results > Recovery Rates for Auctions and Sale Lines', 'AuctionRecoveryRates1',
    report_file => 'AuctionRecoveryRates.frf', title => 'Recovery Rates for Auctions on %s, %s, %s',
    title_args => '{start_date,items,company_type}', dialog => 'Recovery Rates', start_date => 'last_auction',
    items => true, company_type => true);
CALL public.put_report_entry('REGULAR', 1180,
    'Auction Reports > Auctions Results > Sales Results for Auctions and Sales Lines', 'AuctionSalesResults1',
    report_file => 'AuctionSalesResults.frf', title => 'Sale Results for Auctions on %s', title_args => '{start_date}',
    dialog => 'Sale Results', start_date => 'last_auction', items => true);
CALL public.put_report_entry('REGULAR', 1190,
    'Auction Reports > Auctions Results > Detail Sales Results for Auctions and Sales Lines', 'DetailedSalesResults1',
    report_file => 'DetailedSalesResults.frf', title => 'Detailed Sale Results for Auctions on %s',
    title_args => '{start_date}', dialog => 'Detail Sale Results', start_date => 'last_auction', items => true);
CALL public.put_report_entry('REGULAR', 1200, 'Auction Reports > Auctions Results > Corporate Sale Detail Reporting',
    'CorporateSaleDetails1', click => 'wcCorporateSaleDetails1');
CALL public.put_report_entry('REGULAR', 1210, 'Auction Reports > Auctions Results > Auction Results', 'AuctionsResults1',
    report_file => 'AuctionsResults.frf', title => 'Auctions Results on %s', title_args => '{start_date}',
    dialog => 'Auction Results', start_date => 'last_auction', items => true, sort_label => '',
    sorts => ARRAY['Buyer # - Sale Line - Stock #=AI.code,AB.num,AI.sale_line_name,AI.ctrl_num',
                   'Sale Line - Run #=AI.code,AI.sale_line_name,AI.run_number', 'Stock #=AI.ctrl_num']);
CALL public.put_report_entry('REGULAR', 1220, 'Auction Reports > Auctions Results > Auction Insurance Report',
    'AuctionInsurance1', report_file => 'AuctionInsurance.frf', title => 'Auction Insurance Report on %s for \r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Auction Insurance Report', vendor => 1, start_date => 'last_auction',
    end_date => 'last_auction', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1230, 'Auction Reports > Auctions Results > Sold Cars Misc.Fee',
    'SoldCarsMiscFee1', report_file => 'SoldCarsMiscFeeReport.frf',
    title => 'Sold Cars Misc.Fee Report from %s to %s for\r\n%s, Items: %s, Vendor Type: %s',
    title_args => '{start_date,end_date,vendor,items,company_type}', dialog => 'Sold Cars Misc.Fee Report', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1240, 'Auction Reports > Auctions Results > Consolidated Report (Farmers style)',
    'ConsolidatedFarmers1', report_file => 'Farmers.frf', title => 'Consolidated Vendor Report on %s for \r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Consolidated Vendor Report/Farmers Style', vendor => 1,
    start_date => 'last_auction', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1250, 'Auction Reports > Auctions Results > Consolidated Report (State Farm style)',
    'ConsolidatedStateFarm1', report_file => 'StateFarm.frf', title => 'Consolidated Vendor Report on %s for \r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Consolidated Vendor Report/State Farm Style', vendor => 1,
    start_date => 'last_auction', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1260, 'Auction Reports > Auctions Results > Consolidated Report (Nation Wide style)',
    'ConsolidatedNationWide1', report_file => 'NationWide.frf', title => 'Consolidated Vendor Report on %s for \r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Consolidated Vendor Report/Nation Wide Style', vendor => 1,
    start_date => 'last_auction', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1270, 'Auction Reports > Auctions Results > Consolidated Report (Farm Bureau style)',
    'ConsolidatedFarmBureau1', report_file => 'FarmBureau.frf', title => 'Consolidated Vendor Report on %s for \r\n%s',
    title_args => '{start_date,vendor}', dialog => 'Consolidated Vendor Report/Farm Bureau Style', vendor => 1,
    start_date => 'last_auction', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 1280, 'Auction Reports > Title Pickup Log', 'TitlePickUpLog1',
    report_file => 'TitlePickUpLog.frf', title => 'Title Pickup Log for Auctions on %s', title_args => '{start_date}',
    dialog => 'Title Pickup Log', start_date => 'next_auction', items => true);
CALL public.put_report_entry('REGULAR', 1290, 'Auction Reports > Pull Plate Report', 'PullPlateForNextAuction1',
    report_file => 'PullPlateForNextAuction.frf', title => 'Pull Plate Report for Auctions on %s',
    title_args => '{start_date}', dialog => 'Pull Plate Report', start_date => 'next_auction', items => true,
    extra_params => ARRAY['str11:string=LIEN', 'str12:string=SALE', 'str21:string=SALVAGE', 'str22:string=CERT']);
CALL public.put_report_entry('REGULAR', 1300, 'Auction Reports > Bidding Cards', 'BidCardsForNextAuction1',
    report_file => 'BidCardsForNextAuction.frf', dialog => 'Bidding Cards', start_date => 'next_auction', items => true,
    memos => 'NONE');
CALL public.put_report_entry('REGULAR', 1310, 'Auction Reports > Pre-Sale Charges', 'PresaleChargesForAuction1',
    report_file => 'PresaleChargesForAuction.frf',
    title => 'Pre-sale Charges Report for Auctions on %s for Insurance Company\r\n%s, Vendor Type: %s, Items: %s',
    title_args => '{start_date,vendor,company_type,items}', dialog => 'Pre-sale Charges', vendor => 1,
    start_date => 'next_auction', items => true, company_type => true);

-- The whole-car menu's "Auction Reports": clicks of the regular entries, and its own three.
CALL public.put_report_entry('WHOLECAR', 1020, 'Auction Reports > Seller''s List', 'wcSellersList1', click => 'SellersList1');
CALL public.put_report_entry('WHOLECAR', 1030, 'Auction Reports > Auctioneer''s List', 'wcAuctioneerList1',
    click => 'AuctioneerList1');
CALL public.put_report_entry('WHOLECAR', 1040, 'Auction Reports > Sales List Reports > Sales List', 'wcCarsForAuctions1',
    click => 'CarsForAuctions1');
CALL public.put_report_entry('WHOLECAR', 1050, 'Auction Reports > Sales List Reports > Sales List (Landscape)',
    'wcCarsForAuctionsLandscape1', click => 'CarsForAuctionsLandscape1');
CALL public.put_report_entry('WHOLECAR', 1060, 'Auction Reports > Internet Bidding Report', 'wcInternetBiddingReport1',
    action => 'actInternetBidding');
CALL public.put_report_entry('WHOLECAR', 1070, 'Auction Reports > Auctions Results > Auditors Clerks List',
    'wcCarsForAuctionsWithResults1', click => 'CarsForAuctionsWithResults1');
CALL public.put_report_entry('WHOLECAR', 1080, 'Auction Reports > Auctions Results > Auction IFs Report',
    'wcAuctionWillCalls1', click => 'AuctionWillCalls1');
CALL public.put_report_entry('WHOLECAR', 1090,
    'Auction Reports > Auctions Results > Recovery Rates for Auctions and Sale Lines', 'wcAuctionRecoveryRates1',
    click => 'AuctionRecoveryRates1');
CALL public.put_report_entry('WHOLECAR', 1100,
    'Auction Reports > Auctions Results > Sales Results for Auctions and Sales Lines', 'wcAuctionSalesResults1',
    click => 'AuctionSalesResults1');
CALL public.put_report_entry('WHOLECAR', 1110, 'Auction Reports > Auctions Results > Corporate Sale Detail Reporting',
    'wcCorporateSaleDetails1', report_file => 'CorporateSaleDetails.frf',
    title => 'Corporate Sale Details for Auctions on %s', title_args => '{start_date}', dialog => 'Corporate Sale Details',
    start_date => 'last_auction', items => true);
CALL public.put_report_entry('WHOLECAR', 1120,
    'Auction Reports > Auctions Results > Detail Sales Results for Auctions and Sales Lines', 'wcDetailedSalesResults1',
    click => 'DetailedSalesResults1');
CALL public.put_report_entry('WHOLECAR', 1130, 'Auction Reports > Auctions Results > Auction Results', 'wcAuctionsResults1',
    click => 'AuctionsResults1');
CALL public.put_report_entry('WHOLECAR', 1140, 'Auction Reports > Auctions Results > Auction Insurance Report',
    'wcAuctionInsurance1', click => 'AuctionInsurance1');
CALL public.put_report_entry('WHOLECAR', 1150, 'Auction Reports > Pre-Sale Charges', 'wcPresaleChargesForAuction1',
    report_file => 'PresaleChargesForAuction.frf',
    title => 'Pre-sale Charges Report for Auctions on %s for Seller\r\n%s, Seller Type: %s, Items: %s',
    title_args => '{start_date,vendor,company_type,items}', dialog => 'Pre-sale Charges', vendor => 1,
    start_date => 'next_auction', items => true, company_type => true);
