-- The vendor payments of advance payment runs and what their checks and reports read: the run's
-- kind, the run and till of each payment, the vendors' payment settings; the report texts of the
-- run's checks, of the vendor items due, of the buyers' open calls and of a dealer's sale-day
-- results.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The kind of a payment process, 1 in the column of its kind: advance runs, tow-company and yard
-- reimbursement runs (written by the client), regular, DPV and complex ones (written by other
-- processes and only listed).
ALTER TABLE pl_adv_vendor_payment
    ADD COLUMN advance integer,
    ADD COLUMN regular integer,
    ADD COLUMN dpv integer,
    ADD COLUMN complex integer,
    ADD COLUMN towing integer,
    ADD COLUMN reimburse integer;

-- migration_id: the payment process that wrote the row; till_number: its till; receipt_id: the
-- vendor receipt that issued or closed it (null or 0: open); deposited_date: set by the check
-- registers.
ALTER TABLE pl_vendor_payment
    ADD COLUMN migration_id integer,
    ADD COLUMN till_number integer,
    ADD COLUMN receipt_id integer,
    ADD COLUMN deposited_date timestamp;
CREATE INDEX pl_vendor_payment_migration_ix ON pl_vendor_payment (migration_id);
CREATE INDEX pl_vendor_payment_receipt_ix ON pl_vendor_payment (receipt_id);

-- How a vendor is paid (edited with the vendor). vendor_check_grouping: 0 one check per vehicle,
-- 1 one per payee for the vehicles with proceeds, 2 one net check per payee. adv_vendor_pay_type:
-- due 0 X days after the sale, 1 the same once the buyer paid, 2 X days after the buyer paid,
-- with X = adv_vendor_pay_days. paid_sale_amount: the vendor gets the bid alone.
-- paid_if_final_title_in: only vehicles whose title came from the state are paid.
ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS vendor_check_grouping integer,
    ADD COLUMN IF NOT EXISTS adv_vendor_pay_type integer,
    ADD COLUMN IF NOT EXISTS adv_vendor_pay_days integer,
    ADD COLUMN IF NOT EXISTS paid_sale_amount integer,
    ADD COLUMN IF NOT EXISTS paid_if_final_title_in integer,
    ADD COLUMN IF NOT EXISTS paid_payment_type integer;

-- 2 when the DPV side of the vehicle is ready to be paid.
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS dpv_ready_to_pay integer;
-- Routine public.put_report_sql: its current text is db/routines/public/put_report_sql.sql

-- The checks of an advance payment run: one per check number that the run gave its proceeds
-- and loss payments, for what they net to (a payee's losses lower its net check). The check
-- number " NIL " prints every check of the run, in number order; a number prints that check.
-- Payments of a net of 0 or below make no check.
CALL public.put_report_sql(ARRAY['Checks.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, R.id AS RUN_ID,
 C.num AS CHECK_NUM, C.check_date AS CHECK_DATE, C.payee AS PAYEE_NAME, C.vendor_name AS VENDOR_NAME,
 C.address AS PAYEE_ADDRESS, C.city AS PAYEE_CITY, C.state AS PAYEE_STATE, C.zip AS PAYEE_ZIP,
 C.amount AS CHECK_AMOUNT, pl_amount_in_words(C.amount) AS AMOUNT_IN_WORDS, C.vehicles AS VEHICLE_COUNT,
 C.stock_lines AS STOCK_LINES, C.stock_amounts AS STOCK_AMOUNTS
FROM (SELECT cast(:adv_vendor_payment_id as integer) AS run_id,
 nullif(upper(trim(cast(:check_num as text))), 'NIL') AS check_num) PRM
JOIN pl_adv_vendor_payment R ON R.id = PRM.run_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = R.pool_id
JOIN LATERAL (
 SELECT trim(P.num) AS num, trunc(min(P.the_date)) AS check_date,
 nvl(O.company_name, O.name) AS payee, VC.name AS vendor_name,
 nvl(O.address1, VC.address) AS address, nvl(O.city, VC.city) AS city, nvl(O.state, VC.state) AS state,
 nvl(O.zip, VC.zip) AS zip,
 sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN P.amount ELSE -P.amount END) AS amount,
 count(DISTINCT P.inventory_id) AS vehicles,
 string_agg('Stock # ' || I.ctrl_num || '  ' || concat_ws(' ', I.year, I.make, I.model) || '  Claim # '
 || nvl(I.claim_num, ''), chr(10) ORDER BY I.ctrl_num, P.id) AS stock_lines,
 string_agg(CASE WHEN nvl(P.incoming, 0) = 0 THEN '' ELSE '-' END || '$' || to_char(P.amount, 'FM999,999,990.00'),
 chr(10) ORDER BY I.ctrl_num, P.id) AS stock_amounts
 FROM pl_vendor_payment P
 JOIN pl_inventory I ON I.id = P.inventory_id
 LEFT JOIN pl_orgbox O ON O.id = I.filing_id
 LEFT JOIN pl_company VC ON VC.id = O.company_id
 WHERE P.migration_id = R.id AND P.type IN (1, 3) AND nullif(trim(P.num), '') IS NOT NULL
 AND (PRM.check_num IS NULL OR upper(trim(P.num)) = PRM.check_num)
 GROUP BY trim(P.num), nvl(O.company_name, O.name), VC.name, nvl(O.address1, VC.address), nvl(O.city, VC.city),
 nvl(O.state, VC.state), nvl(O.zip, VC.zip)
) C ON C.amount > 0
ORDER BY length(C.num), C.num, C.payee
$sql$);

-- The vehicles of the vendors in the list (company ids joined by commas) that an advance run
-- would pay now: sold, action pending, not billed by a run or by hand, past the vendor's pay rule
-- (a non-vehicle once the buyer paid), with the title in where the vendor asks for it, and in
-- the item, DPV and yard filters of the run. Proceeds: the bid, plus the vendor's advance
-- prepaids, less every charge; the bid alone for vendors paid the sale amount.
CALL public.put_report_sql(ARRAY['VendorItemsToPay.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.id AS VENDOR_ID, VC.code AS VENDOR_CODE, VC.name AS VENDOR_NAME,
 nvl(O.company_name, O.name) AS PAYEE, L.short_name AS YARD_CODE, L.name AS YARD_NAME,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.vin AS VIN,
 I.claim_num AS CLAIM_NUM, I.sale_date AS SALE_DATE, I.paid_date AS PAID_DATE,
 I.title_state_received_date AS TITLE_STATE_RECEIVED_DATE, nvl(I.bid_paid, 0) AS SALE_PRICE,
 CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN CH.total ELSE 0 END AS ALL_CHARGES,
 CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN PP.total ELSE 0 END AS ALL_PREPAIDS,
 nvl(I.bid_paid, 0) + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN PP.total - CH.total ELSE 0 END AS PROCEEDS,
 CASE nvl(VC.vendor_check_grouping, 0) WHEN 0 THEN 'Each Item' WHEN 1 THEN 'Proceed Items' WHEN 2 THEN 'All Items'
 ELSE 'UNKNOWN' END AS CHECK_GROUPING
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:item as integer) AS item, cast(:dpv as integer) AS dpv,
 cast(:location as integer) AS location,
 cast(string_to_array(cast(:vendor_ids as text), ',') as integer[]) AS vendors,
 cast(sysdate() as pg_catalog.date) AS today) PRM
JOIN pl_inventory I ON I.pool_id = PRM.pool_id
JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id AND AI.is_sold = 1
JOIN pl_orgbox O ON O.id = I.filing_id
JOIN pl_company VC ON VC.id = O.company_id AND VC.id = ANY (PRM.vendors)
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location L ON L.id = I.location_id
CROSS JOIN LATERAL (
 SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C WHERE C.inventory_id = I.id
) CH
CROSS JOIN LATERAL (
 SELECT coalesce(sum(P.amount), 0) AS total FROM pl_vendor_payment P
 WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3)
) PP
WHERE nvl(I.action_pending, 0) > 0 AND I.vendor_billed_date IS NULL AND I.manually_billed IS NULL
 AND (PRM.item = 0 OR (PRM.item = 1 AND nvl(I.not_vehicle, 0) = 0) OR (PRM.item = 2 AND I.not_vehicle = 1))
 AND (PRM.dpv = 0 OR (PRM.dpv = 1 AND nvl(I.dpv_ready_to_pay, 0) = 2)
 OR (PRM.dpv = 2 AND nvl(I.dpv_ready_to_pay, 0) <> 2))
 AND (PRM.location = 0 OR I.location_id = PRM.location OR (PRM.location = -11 AND nvl(L.network_pool, 0) = 0)
 OR (PRM.location = -22 AND nvl(L.network_pool, 0) > 0))
 AND (nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
 AND CASE
 WHEN nvl(I.not_vehicle, 0) > 0 THEN I.paid_date IS NOT NULL
 WHEN VC.adv_vendor_pay_type = 0 THEN
 PRM.today - cast(I.sale_date as pg_catalog.date) >= nvl(VC.adv_vendor_pay_days, 0)
 WHEN VC.adv_vendor_pay_type = 1 THEN
 PRM.today - cast(I.sale_date as pg_catalog.date) >= nvl(VC.adv_vendor_pay_days, 0) AND I.paid_date IS NOT NULL
 WHEN VC.adv_vendor_pay_type = 2 THEN
 PRM.today - cast(I.paid_date as pg_catalog.date) >= nvl(VC.adv_vendor_pay_days, 0)
 ELSE false END IS TRUE
ORDER BY upper(VC.name), VC.id, upper(nvl(O.company_name, O.name)), I.sale_date, I.ctrl_num
$sql$);

-- The open calls of the buyers in the list (bidder ids joined by commas): their conditional
-- sales at the pool's auctions that wait for the seller's or the buyer's answer.
CALL public.put_report_sql(ARRAY['BuyerCalls.frf'], $sql$
SELECT LH.name AS POOL_NAME, A.id AS AUCTION_ID, A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE,
 AI.buyer_id AS BUYER_ID, BC.code AS BUYER_NUM, BC.name AS BUYER_NAME, B.name AS BUYER_CONTACT,
 nvl(B.phone, BC.phone) AS BUYER_PHONE, AB.paddle_num AS PADDLE, AI.run_number AS RUN_NUMBER,
 I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.vin AS VIN,
 VC.name AS VENDOR_NAME, VO.name AS OFFICE_NAME, I.minimum_bid AS MINIMUM_BID, AI.bid_amount AS BID_AMOUNT,
 AI.counter_offer_amount AS COUNTER_OFFER_AMOUNT, AI.willcall AS WILLCALL, AI.willcall_choice AS WILLCALL_CHOICE,
 AI.willcall_talked_to AS WILLCALL_TALKED_TO
FROM (SELECT cast(string_to_array(cast(:buyer_id as text), ',') as integer[]) AS buyers,
 cast(:pool_id as integer) AS pool_id) PRM
JOIN pl_auction_inventory AI ON AI.buyer_id = ANY (PRM.buyers)
JOIN pl_auction A ON A.id = AI.auction_id AND A.pool_id = PRM.pool_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = A.pool_id
JOIN pl_inventory I ON I.id = AI.inventory_id
JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_auction_buyers AB ON AB.auction_id = AI.auction_id AND AB.buyer_id = AI.buyer_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
WHERE nvl(AI.is_sold, 0) = 0 AND AI.willcall IN ('Yes', 'Called') AND nvl(AI.willcall_choice, ' ') <> 'Declined'
ORDER BY BC.name, AI.buyer_id, A.the_date, AI.run_number, I.ctrl_num
$sql$);

-- A dealer's results of a sale day: the vehicles of the offices (orgboxes of type 1) of the
-- company that owns the given orgbox, offered at the pool's auctions between the two dates
-- ("DD-MON-YYYY"), sold or not. yard_id, vendor_type (company type) and saleline_id 0 take every
-- one; items lists the kinds taken (0 vehicles, 1 non-vehicles).
CALL public.put_report_sql(ARRAY['StatisticalSalesResults.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.name AS COMPANY_NAME, O.name AS OFFICE_NAME, A.code AS AUCTION_CODE,
 A.the_date AS AUCTION_DATE, AI.run_number AS RUN_NUMBER, I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE,
 I.model AS MODEL, I.acv AS ACV, I.minimum_bid AS MINIMUM_BID, AI.bid_amount AS BID_AMOUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN AI.sale_amount END AS SALE_AMOUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 1 ELSE 0 END AS SOLD_COUNT,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 'SOLD'
 WHEN AI.willcall IN ('Yes', 'Called') AND nvl(AI.willcall_choice, ' ') <> 'Declined' THEN 'ON CALL'
 ELSE 'NOT SOLD' END AS SALE_STATUS,
 CASE WHEN nvl(AI.is_sold, 0) > 0 AND nvl(I.acv, 0) > 0 THEN round(100 * AI.sale_amount / I.acv, 1) END AS PCT_OF_ACV
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:yard_id as integer) AS yard_id,
 cast(:predicate as integer) AS orgbox_id, cast(:vendor_type as integer) AS vendor_type,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items,
 cast(:saleline_id as integer) AS saleline_id,
 to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_date,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_orgbox OB ON OB.id = PRM.orgbox_id
JOIN pl_orgbox O ON O.company_id = OB.company_id AND O.type = 1
JOIN pl_company VC ON VC.id = O.company_id
JOIN pl_inventory I ON I.filing_id = O.id AND I.pool_id = PRM.pool_id
JOIN pl_auction_inventory AI ON AI.inventory_id = I.id
JOIN pl_auction A ON A.id = AI.auction_id AND A.pool_id = PRM.pool_id
 AND trunc(A.the_date) BETWEEN PRM.start_date AND PRM.end_date
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = A.pool_id
WHERE (PRM.yard_id = 0 OR I.location_id = PRM.yard_id)
 AND (PRM.vendor_type = 0 OR VC.company_type_id = PRM.vendor_type)
 AND nvl(I.not_vehicle, 0) = ANY (PRM.items)
 AND (PRM.saleline_id = 0 OR AI.sale_line_id = PRM.saleline_id)
ORDER BY A.the_date, O.name, AI.run_number, I.ctrl_num
$sql$);
