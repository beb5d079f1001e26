-- Condition-report data of a vehicle, the bid history of the online auctions, and the report
-- texts of the sales list and flyer, the condition reports and car page, the logged auction
-- reports and a buyer's online bids.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.put_report_sql: its current text is db/routines/public/put_report_sql.sql

-- The inspector's verdict on the whole vehicle, and the last two of its twelve photo names.
ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS cr_inspector varchar(50),
    ADD COLUMN IF NOT EXISTS adjuster_comments varchar(2000),
    ADD COLUMN IF NOT EXISTS general_condition varchar(20),
    ADD COLUMN IF NOT EXISTS picture11 varchar(100),
    ADD COLUMN IF NOT EXISTS picture12 varchar(100);

-- One problem the inspector found, with its estimate and the stored name of its photo in the
-- vehicle's file-store folder.
CREATE SEQUENCE seq_pl_inventory_cr;
CREATE TABLE pl_inventory_cr (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_cr'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    inspection_date timestamp DEFAULT sysdate(),
    cr_code varchar(128),
    cr_description varchar(256),
    condition varchar(256),
    severity varchar(128),
    paint_hours numeric(8, 1),
    labor_hours numeric(8, 1),
    labor_amount numeric(12, 2),
    parts_amount numeric(12, 2),
    picture1 varchar(50)
);
CREATE INDEX pl_inventory_cr_inventory_ix ON pl_inventory_cr (inventory_id);
SELECT public.restrict_to_pool('pl_inventory_cr',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');

-- Every bid the bid server took on a vehicle of an auction: the amount, the bidder's ceiling,
-- the bidder (orgbox; 1 is the floor) and the alias he bid under. The bidding procedures write
-- it; sessions only read it.
CREATE SEQUENCE seq_pl_bid_history;
CREATE TABLE pl_bid_history (
    id bigint PRIMARY KEY DEFAULT nextval('seq_pl_bid_history'),
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    bid_datetime timestamp NOT NULL DEFAULT sysdate(),
    bid_amt numeric(12, 2),
    bid_max numeric(12, 2),
    bidder_id integer,
    bidder_alias_id integer,
    log_msg varchar(256)
);
CREATE INDEX pl_bid_history_vehicle_ix ON pl_bid_history (auction_id, inventory_id);
CREATE INDEX pl_bid_history_bidder_ix ON pl_bid_history (bidder_id, auction_id);
REVOKE INSERT, UPDATE, DELETE ON pl_bid_history FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_bid_history',
                               'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
-- View quendrix.vw_pl_auction_vehicle: its current text is db/routines/quendrix/vw_pl_auction_vehicle.sql
-- View quendrix.vw_pl_inventory_cr_head: its current text is db/routines/quendrix/vw_pl_inventory_cr_head.sql

-- Sales list: the vehicles of the pool's auctions on the day ("DD-MON-YYYY"), or of one auction
-- when auction_id is not 0, of one sale line when saleline_id is not 0, in run order. items
-- holds the kinds of items listed as integers joined by commas: 0 vehicles, 1 other items; it is
-- bound and read as numbers, never spliced into the text. A pool without a next auction date
-- lists nothing.
CALL public.put_report_sql(ARRAY['CarsForAuctions.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 cast(:saleline_id as integer) AS saleline_id,
 cast(:auction_id as integer) AS auction_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_auction_vehicle V ON V.pool_id = PRM.pool_id
 AND (V.auction_id = PRM.auction_id OR (PRM.auction_id = 0 AND trunc(V.auction_date) = PRM.start_date))
 AND (PRM.saleline_id = 0 OR V.sale_line_id = PRM.saleline_id)
 AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.auction_date, V.auction_code, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Sales flyer: the same vehicles of the day's auctions, without the choice of one auction.
CALL public.put_report_sql(ARRAY['SalesFlyer.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 cast(:saleline_id as integer) AS saleline_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_auction_vehicle V ON V.pool_id = PRM.pool_id AND trunc(V.auction_date) = PRM.start_date
 AND (PRM.saleline_id = 0 OR V.sale_line_id = PRM.saleline_id)
 AND V.not_vehicle = ANY (PRM.items)
ORDER BY V.auction_date, V.auction_code, V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- The clerk's list of an auction: its vehicles in run order with the online high bid, the
-- bidder's ceiling, who holds it and how many online bids the vehicle drew.
CALL public.put_report_sql(ARRAY['CarsForAuctionWithOnLineBids.frf'], $sql$
SELECT V.*,
 (SELECT count(*) FROM pl_bid_history BH
  WHERE BH.auction_id = V.auction_id AND BH.inventory_id = V.inventory_id AND nvl(BH.bidder_id, 1) <> 1) AS online_bids
FROM vw_pl_auction_vehicle V
WHERE V.auction_id = cast(:auction_id as integer)
ORDER BY V.sale_line_name, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Every bid a vehicle drew, auction by auction, newest first within each; bidder 1 is the floor.
CALL public.put_report_sql(ARRAY['BiddingHistory.frf'], $sql$
SELECT I.id AS inventory_id, I.ctrl_num, I.year, I.make, I.model, I.vin,
 A.id AS auction_id, A.code AS auction_code, A.the_date AS auction_date,
 BH.id, BH.bid_datetime, BH.bid_amt, BH.bid_max, BH.bidder_id, BH.bidder_alias_id, BH.log_msg,
 decode(BH.bidder_id, 1, 'Local', BC.code) AS buyer_code,
 decode(BH.bidder_id, 1, 'Floor Bidder', B.name) AS bidder_name,
 decode(BH.bidder_id, 1, 'Floor Bidder', BC.name) AS buyer_name
FROM pl_inventory I
JOIN pl_bid_history BH ON BH.inventory_id = I.id
JOIN pl_auction A ON A.id = BH.auction_id
LEFT JOIN pl_orgbox B ON B.id = BH.bidder_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE I.id = cast(:inventory_id as integer)
ORDER BY A.the_date, A.id, BH.id DESC
$sql$);

-- Each time the vehicle was offered at one of the pool's auctions, first to last, with the high
-- bid and how the run ended.
CALL public.put_report_sql(ARRAY['CarRerunReport.frf'], $sql$
SELECT V.*, nvl(V.bid_amount, V.online_bid) AS high_bid,
 CASE WHEN nvl(V.is_sold, 0) > 0 THEN 'Sold' WHEN V.no_sale_date IS NOT NULL THEN 'No Sale' ELSE 'Not run yet' END AS run_result,
 row_number() OVER (ORDER BY V.auction_date, V.auction_id) AS run_count
FROM vw_pl_auction_vehicle V
WHERE V.pool_id = cast(:pool_id as integer) AND V.inventory_id = cast(:inventory_id as integer)
ORDER BY V.auction_date, V.auction_id
$sql$);

-- A bidder's online bids at the pool's auctions: per vehicle his highest bid and ceiling, the
-- vehicle's high bid now and whether he holds it, newest auction first.
CALL public.put_report_sql(ARRAY['BuyerBids.frf'], $sql$
SELECT V.auction_id, V.auction_code, V.auction_date, V.run_number, V.sale_line_name,
 V.inventory_id, V.ctrl_num, V.year, V.make, V.model, V.vin, V.online_bid, V.online_buyer_num,
 BB.bid_amt AS my_bid, BB.bid_max AS my_max_bid, BB.bids AS my_bids, BB.last_bid AS my_last_bid,
 B.name AS bidder_name, BC.code AS buyer_num, BC.name AS buyer_name,
 CASE WHEN nvl(V.is_sold, 0) > 0 AND AI.buyer_id = B.id THEN 'Won'
      WHEN nvl(V.is_sold, 0) > 0 THEN 'Sold to another'
      WHEN AI.biduserid = B.id THEN 'High bidder' ELSE 'Outbid' END AS bid_status
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:bidder_id as integer) AS bidder_id) PRM
JOIN pl_orgbox B ON B.id = PRM.bidder_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
CROSS JOIN LATERAL (
    SELECT H.auction_id, H.inventory_id, max(H.bid_amt) AS bid_amt, max(H.bid_max) AS bid_max,
           count(*) AS bids, max(H.bid_datetime) AS last_bid
    FROM pl_bid_history H
    WHERE H.bidder_id = B.id
    GROUP BY H.auction_id, H.inventory_id
) BB
JOIN vw_pl_auction_vehicle V ON V.auction_id = BB.auction_id AND V.inventory_id = BB.inventory_id
 AND V.pool_id = PRM.pool_id
JOIN pl_auction_inventory AI ON AI.id = V.auction_inventory_id
ORDER BY V.auction_date DESC, V.auction_id, V.sale_line_name, V.seq_order, V.ctrl_num
$sql$);

-- The file label: the vehicle's folder label with its stock number, seller and three photos.
CALL public.put_report_sql(ARRAY['FileLabelReport.frf'], $sql$
SELECT H.*, P.name AS pool_name
FROM vw_pl_inventory_cr_head H
JOIN pl_pool P ON P.id = H.pool_id
WHERE H.id = cast(:inventory_id as integer)
$sql$);

-- The condition reports share their head: the vehicle, the verdict, the photos and the totals.
CALL public.put_report_sql(ARRAY['CR_Main.frf', 'CR_Seller.frf', 'CR_Buyer.frf', 'CR_Internal.frf'], $sql$
SELECT H.*
FROM vw_pl_inventory_cr_head H
WHERE H.id = cast(:inventory_id as integer)
$sql$);

-- Their problems, in the order of the inspection.
CALL public.put_report_sql(ARRAY['CR_Main.frf.2', 'CR_Seller.frf.2', 'CR_Buyer.frf.2'], $sql$
SELECT C.*, C.labor_amount + C.parts_amount AS repair_amount
FROM pl_inventory_cr C
WHERE C.inventory_id = cast(:inventory_id as integer)
ORDER BY C.inspection_date, C.cr_description, C.condition, C.id
$sql$);

-- The vehicle's notes that are not private, oldest first.
CALL public.put_report_sql(ARRAY['CR_Main.frf.3', 'CR_Seller.frf.3'], $sql$
SELECT C.added_date, C.username, C.cmts
FROM pl_inventory_comment C
WHERE C.assignment_id = cast(:inventory_id as integer) AND nvl(C.private, 0) = 0
ORDER BY C.added_date, C.id
$sql$);

-- The car page: the vehicle as offered at the auction (its run there when it has one).
CALL public.put_report_sql(ARRAY['CarView1Page.frf'], $sql$
SELECT H.*, A.id AS auction_id, A.code AS auction_code, A.the_date AS auction_date,
 AI.run_number, SL.name AS sale_line_name, AI.bidcurbid AS online_bid
FROM vw_pl_inventory_cr_head H
LEFT JOIN pl_auction A ON A.id = cast(:auction_id as integer)
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = A.id AND AI.inventory_id = H.id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
WHERE H.id = cast(:inventory_id as integer)
$sql$);
