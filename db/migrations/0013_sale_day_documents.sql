-- The yard's own tows of a vehicle (tow in, relocation between yards, tow out to a buyer) with
-- their charges, and the report texts of the documents handed out on and after sale day.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- type_id: 1 tow in, 2 relocation (source yard to destination yard), 3 tow out (delivery to the
-- buyer). The paid_* columns record what the yard paid the tow company, the reimbursment_*
-- columns what it got back from whoever owes the tow.
CREATE SEQUENCE seq_pl_inventory_internal;
CREATE TABLE pl_inventory_internal (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_internal'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id),
    type_id integer,
    request_date timestamp NOT NULL,
    pickup_date timestamp,
    delivery_date timestamp,
    source_yard_id integer REFERENCES pl_location (id),
    dest_yard_id integer REFERENCES pl_location (id),
    tower_id integer REFERENCES pl_company (id),
    comments varchar(128),
    paid_date timestamp,
    paid_document varchar(128),
    paid_comments varchar(128),
    paid_payment_id integer,
    reimbursment_date timestamp,
    reimbursment_document varchar(128),
    reimbursment_comment varchar(128),
    reimbursment_payment_id integer
);
CREATE INDEX pl_inventory_internal_inventory_ix ON pl_inventory_internal (inventory_id);

-- The charges of one tow (the tow itself, fuel, waiting time), each booked to an account.
CREATE SEQUENCE seq_pl_inventory_internal_chs;
CREATE TABLE pl_inventory_internal_charges (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_internal_chs'),
    internal_id integer NOT NULL REFERENCES pl_inventory_internal (id) ON DELETE CASCADE,
    charge_name varchar(128),
    amount numeric(12, 2),
    comments varchar(128),
    internal_account varchar(100),
    internal_account_class varchar(100)
);
CREATE INDEX pl_inventory_internal_charges_internal_ix ON pl_inventory_internal_charges (internal_id);
-- View quendrix.vw_pl_pool_letterhead: its current text is db/routines/quendrix/vw_pl_pool_letterhead.sql
-- Routine quendrix.pl_sale_total_due: its current text is db/routines/quendrix/pl_sale_total_due.sql

-- Report texts are stored in pieces of at most 4000 characters that the client trims and joins
-- with a space; cutting at line ends keeps string literals whole. The texts carry no "--"
-- comments, since the join would run a comment into the next piece.
CREATE PROCEDURE pg_temp.put_report_sql(file_names text[], sql_text text)
LANGUAGE plpgsql AS $$
DECLARE
    rest text := trim(both E' \n\r\t' from sql_text);
    pieces text[] := '{}';
    cut integer;
    file_name text;
BEGIN
    WHILE length(rest) > 4000 LOOP
        cut := 4000 - strpos(reverse(substr(rest, 1, 4000)), E'\n') + 1;
        IF cut > 4000 THEN
            RAISE EXCEPTION 'report text for % has a line longer than 4000 characters', file_names;
        END IF;
        pieces := pieces || trim(both E' \n\r\t' from substr(rest, 1, cut - 1));
        rest := trim(both E' \n\r\t' from substr(rest, cut + 1));
    END LOOP;
    pieces := pieces || rest;
    IF array_length(pieces, 1) > 4 THEN
        RAISE EXCEPTION 'report text for % needs more than four pieces', file_names;
    END IF;
    FOREACH file_name IN ARRAY file_names LOOP
        DELETE FROM qx_string WHERE stringtype = 18 AND skey = '*' AND upper(sdesc) = upper(file_name);
        INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1, svalue2, svalue3)
        VALUES (18, '*', upper(file_name), pieces[1], pieces[2], pieces[3], pieces[4]);
    END LOOP;
END
$$;

-- Sale receipt: what the buyer owes for one vehicle of one auction. The fees other than the
-- buyer fee come as one line each (name and amount, in two texts with one line per fee that is
-- set) as well as one column each.
CALL pg_temp.put_report_sql(ARRAY['SaleReceipt.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, LH.fax AS POOL_FAX, LH.email AS POOL_EMAIL,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT, Y.name AS YARD_NAME,
 A.id AS AUCTION_ID, A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, AI.run_number AS RUN_NUMBER,
 AI.entered_date AS SALE_DATE,
 BC.name AS BUYER_NAME, BC.code AS BUYER_NUM, B.name AS BUYER_CONTACT,
 CASE WHEN B.address1 IS NULL THEN BC.address ELSE B.address1 END AS BUYER_ADDRESS,
 CASE WHEN B.address1 IS NULL THEN BC.city ELSE B.city END AS BUYER_CITY,
 CASE WHEN B.address1 IS NULL THEN BC.state ELSE B.state END AS BUYER_STATE,
 CASE WHEN B.address1 IS NULL THEN BC.zip ELSE B.zip END AS BUYER_ZIP,
 nvl(B.phone, BC.phone) AS BUYER_PHONE, AI.buyer_auction_id AS PADDLE,
 AI.sale_amount AS SALE_AMOUNT, AI.buyer_fee AS BUYER_FEE,
 AI.draft_fee AS DRAFT_FEE, AI.misc_fee AS MISC_FEE, AI.delivery_fee AS DELIVERY_FEE,
 AI.internet_fee AS INTERNET_FEE, AI.tax_fee AS TAX_FEE, AI.late_fee AS LATE_FEE, AI.gate_fee AS GATE_FEE,
 AI.load_fee AS LOAD_FEE, AI.storage_fee AS STORAGE_FEE, AI.renege_fee AS RENEGE_FEE, AI.title_fee AS TITLE_FEE,
 F.other_fees AS OTHER_FEES, F.labels AS OTHER_FEE_NAMES, F.amounts AS OTHER_FEE_AMOUNTS,
 pl_sale_total_due(AI) AS TOTAL_DUE,
 CASE WHEN nvl(AI.is_paid, 0) > 0 OR I.paid_date IS NOT NULL THEN 'PAID' ELSE 'BALANCE DUE' END AS PAID_STATUS,
 I.paid_date AS PAID_DATE, P.buyer_invoice_disclaimer AS DISCLAIMER, sysdate() AS PRINT_DATE
FROM pl_inventory I
JOIN pl_pool P ON P.id = I.pool_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_auction A ON A.id = cast(:auction_id as integer)
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = A.id AND AI.inventory_id = I.id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN LATERAL (
 SELECT coalesce(sum(fee.amount), 0) AS other_fees,
 string_agg(fee.label, chr(10) ORDER BY fee.pos) AS labels,
 string_agg('$' || to_char(fee.amount, 'FM999,999,990.00'), chr(10) ORDER BY fee.pos) AS amounts
 FROM (VALUES (1, 'Gate fee', AI.gate_fee), (2, 'Title fee', AI.title_fee), (3, 'Load fee', AI.load_fee),
 (4, 'Storage fee', AI.storage_fee), (5, 'Delivery fee', AI.delivery_fee), (6, 'Draft fee', AI.draft_fee),
 (7, 'Internet fee', AI.internet_fee), (8, 'Late fee', AI.late_fee), (9, 'Renege fee', AI.renege_fee),
 (10, 'Misc. fee', AI.misc_fee), (11, 'Tax', AI.tax_fee)) AS fee (pos, label, amount)
 WHERE fee.amount IS NOT NULL
) F ON true
WHERE I.id = cast(:inventory_id as integer)
$sql$);

-- Block ticket and bill of sale: the auction comes as a text holding a number, '0' (or nothing)
-- when the vehicle is in no auction; the vehicle still prints then, without auction, buyer and
-- amounts. The bill of sale names the yard as the seller acting for the vendor.
CALL pg_temp.put_report_sql(ARRAY['BlockTicket.frf', 'BillOfSale.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, LH.fax AS POOL_FAX,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT, Y.name AS YARD_NAME,
 A.id AS AUCTION_ID, A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE,
 AI.run_number AS RUN_NUMBER, SL.name AS SALE_LINE, AI.entered_date AS SALE_DATE,
 CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 'SOLD' WHEN AI.id IS NOT NULL THEN 'NOT SOLD' END AS SALE_STATUS,
 BC.name AS BUYER_NAME, BC.code AS BUYER_NUM, B.name AS BUYER_CONTACT,
 CASE WHEN B.address1 IS NULL THEN BC.address ELSE B.address1 END AS BUYER_ADDRESS,
 CASE WHEN B.address1 IS NULL THEN BC.city ELSE B.city END AS BUYER_CITY,
 CASE WHEN B.address1 IS NULL THEN BC.state ELSE B.state END AS BUYER_STATE,
 CASE WHEN B.address1 IS NULL THEN BC.zip ELSE B.zip END AS BUYER_ZIP,
 nvl(B.phone, BC.phone) AS BUYER_PHONE, AI.buyer_auction_id AS PADDLE,
 AI.sale_amount AS SALE_AMOUNT, AI.buyer_fee AS BUYER_FEE,
 pl_sale_total_due(AI) AS TOTAL_DUE,
 VC.name AS VENDOR_NAME, LH.name || ', as agent for ' || nvl(VC.name, 'the owner of record') AS SELLER_NAME,
 P.sale_disclaimer AS DISCLAIMER, sysdate() AS PRINT_DATE
FROM (SELECT cast(:inventory_id as integer) AS inventory_id,
 cast(nullif(trim(cast(:auction_id as text)), '') as numeric) AS auction_id) PRM
JOIN pl_inventory I ON I.id = PRM.inventory_id
JOIN pl_pool P ON P.id = I.pool_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_auction A ON A.id = PRM.auction_id AND PRM.auction_id <> 0
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = A.id AND AI.inventory_id = I.id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
$sql$);

-- Gate pass: lets the buyer's driver take the sold vehicle off the lot; the sale is the one of
-- the auction the vehicle row points to.
CALL pg_temp.put_report_sql(ARRAY['GatePass.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT,
 Y.name AS YARD_NAME, Y.address1 AS YARD_ADDRESS, Y.city AS YARD_CITY, Y.state AS YARD_STATE, Y.zip AS YARD_ZIP,
 Y.phone AS YARD_PHONE,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, nvl(AI.entered_date, I.sale_date) AS SALE_DATE,
 BC.name AS BUYER_NAME, BC.code AS BUYER_NUM, B.name AS BUYER_CONTACT, nvl(B.phone, BC.phone) AS BUYER_PHONE,
 AI.buyer_auction_id AS PADDLE, nvl(AI.sale_amount, I.bid_paid) AS SALE_AMOUNT,
 nvl(AI.buyer_fee, I.buyer_fee) AS BUYER_FEE,
 pl_sale_total_due(AI) AS TOTAL_DUE,
 CASE WHEN nvl(AI.is_paid, 0) > 0 OR I.paid_date IS NOT NULL THEN 'PAID' ELSE 'NOT PAID' END AS PAID_STATUS,
 I.paid_date AS PAID_DATE, I.offlot_date AS OFFLOT_DATE, sysdate() AS PRINT_DATE
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_auction A ON A.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_orgbox B ON B.id = nvl(AI.buyer_id, I.buyer_id)
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE I.id = cast(:inventory_id as integer)
$sql$);

-- Miscellaneous vehicle document: the vehicle's file sheet with its vendor, claim, dates and,
-- once sold, its sale.
CALL pg_temp.put_report_sql(ARRAY['MiscDoc.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, LH.fax AS POOL_FAX,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT, Y.name AS YARD_NAME,
 VC.name AS VENDOR_NAME, VO.name AS VENDOR_OFFICE, VO.phone AS VENDOR_PHONE, ADJ.name AS ADJUSTER_NAME,
 I.loss_date AS LOSS_DATE, I.release_date AS RELEASE_DATE, I.pickup_date AS PICKUP_DATE,
 I.moved_to_lot_date AS LOT_DATE, I.title_state_received_date AS TITLE_RECEIVED_DATE,
 I.acv AS ACV, I.minimum_bid AS MINIMUM_BID,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, I.sale_date AS SALE_DATE,
 BC.name AS BUYER_NAME, BC.code AS BUYER_NUM, B.name AS BUYER_CONTACT, AI.buyer_auction_id AS PADDLE,
 nvl(AI.sale_amount, I.bid_paid) AS SALE_AMOUNT, nvl(AI.buyer_fee, I.buyer_fee) AS BUYER_FEE,
 sysdate() AS PRINT_DATE
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_orgbox ADJ ON ADJ.id = I.adjuster_id
LEFT JOIN pl_auction A ON A.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_orgbox B ON B.id = nvl(AI.buyer_id, I.buyer_id)
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE I.id = cast(:inventory_id as integer)
$sql$);

-- Delivery ticket: the sold vehicle towed out to its buyer; the tow is the vehicle's latest tow
-- out, and the address delivered to is the buyer's.
CALL pg_temp.put_report_sql(ARRAY['DeliveryTicket.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT,
 nvl(SY.name, Y.name) AS YARD_NAME, nvl(SY.address1, Y.address1) AS YARD_ADDRESS,
 nvl(SY.city, Y.city) AS YARD_CITY, nvl(SY.state, Y.state) AS YARD_STATE, nvl(SY.zip, Y.zip) AS YARD_ZIP,
 nvl(SY.phone, Y.phone) AS YARD_PHONE,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, nvl(AI.entered_date, I.sale_date) AS SALE_DATE,
 BC.name AS BUYER_NAME, BC.code AS BUYER_NUM, B.name AS BUYER_CONTACT, AI.buyer_auction_id AS PADDLE,
 CASE WHEN B.address1 IS NULL THEN BC.address ELSE B.address1 END AS DELIVER_ADDRESS,
 CASE WHEN B.address1 IS NULL THEN BC.city ELSE B.city END AS DELIVER_CITY,
 CASE WHEN B.address1 IS NULL THEN BC.state ELSE B.state END AS DELIVER_STATE,
 CASE WHEN B.address1 IS NULL THEN BC.zip ELSE B.zip END AS DELIVER_ZIP,
 nvl(B.phone, BC.phone) AS DELIVER_PHONE,
 T.id AS TOW_ID, TC.name AS TOWER_NAME, TC.phone AS TOWER_PHONE,
 T.request_date AS REQUEST_DATE, T.pickup_date AS PICKUP_DATE, T.delivery_date AS DELIVERY_DATE,
 T.comments AS COMMENTS, AI.delivery_fee AS DELIVERY_FEE,
 (SELECT sum(C.amount) FROM pl_inventory_internal_charges C WHERE C.internal_id = T.id) AS CHARGE_TOTAL,
 sysdate() AS PRINT_DATE
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_auction A ON A.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_orgbox B ON B.id = nvl(AI.buyer_id, I.buyer_id)
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN LATERAL (
 SELECT R.* FROM pl_inventory_internal R WHERE R.inventory_id = I.id AND R.type_id = 3
 ORDER BY R.request_date DESC, R.id DESC LIMIT 1
) T ON true
LEFT JOIN pl_location SY ON SY.id = T.source_yard_id
LEFT JOIN pl_company TC ON TC.id = T.tower_id
WHERE I.id = cast(:inventory_id as integer)
$sql$);

-- Relocation ticket: one tow record, usually a relocation between two yards, with its tow
-- company and the sum of its charges (also one line per charge, names and amounts apart).
CALL pg_temp.put_report_sql(ARRAY['RelocationTicket.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE,
 R.id AS RELOCATION_ID, R.type_id AS TYPE_ID,
 CASE R.type_id WHEN 1 THEN 'Tow in' WHEN 2 THEN 'Relocation' WHEN 3 THEN 'Tow out' END AS TYPE_NAME,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE, I.claim_num AS CLAIM_NUM,
 I.lot_row AS LOT_ROW, I.lot_slot AS LOT_SLOT,
 FY.name AS FROM_YARD, FY.address1 AS FROM_ADDRESS, FY.city AS FROM_CITY, FY.state AS FROM_STATE,
 FY.zip AS FROM_ZIP, FY.phone AS FROM_PHONE,
 TY.name AS TO_YARD, TY.address1 AS TO_ADDRESS, TY.city AS TO_CITY, TY.state AS TO_STATE,
 TY.zip AS TO_ZIP, TY.phone AS TO_PHONE,
 TC.name AS TOWER_NAME, TC.phone AS TOWER_PHONE, TC.address AS TOWER_ADDRESS, TC.city AS TOWER_CITY,
 TC.state AS TOWER_STATE, TC.zip AS TOWER_ZIP,
 R.request_date AS REQUEST_DATE, R.pickup_date AS PICKUP_DATE, R.delivery_date AS DELIVERY_DATE,
 R.comments AS COMMENTS, CH.total AS CHARGE_TOTAL, CH.names AS CHARGE_NAMES, CH.amounts AS CHARGE_AMOUNTS,
 sysdate() AS PRINT_DATE
FROM pl_inventory_internal R
JOIN pl_inventory I ON I.id = R.inventory_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location FY ON FY.id = R.source_yard_id
LEFT JOIN pl_location TY ON TY.id = R.dest_yard_id
LEFT JOIN pl_company TC ON TC.id = R.tower_id
LEFT JOIN LATERAL (
 SELECT coalesce(sum(C.amount), 0) AS total,
 string_agg(nvl(C.charge_name, 'Charge'), chr(10) ORDER BY C.id) AS names,
 string_agg('$' || to_char(nvl(C.amount, 0), 'FM999,999,990.00'), chr(10) ORDER BY C.id) AS amounts
 FROM pl_inventory_internal_charges C WHERE C.internal_id = R.id
) CH ON true
WHERE R.id = cast(:relocation_id as integer)
$sql$);
