-- Money received and paid out: buyer and vendor receipts with their payment rows, payment types,
-- company A/R charges, tills, the on-account histories of buyer companies and bidders; and the
-- report texts of receipts, on-account histories, till deposits, the complex company statement
-- and the checks of complex payments.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.put_report_sql: its current text is db/routines/public/put_report_sql.sql

-- The kinds of money a payment row can be. The program attaches its rules to the ids, so they are
-- fixed; only the names may change.
CREATE TABLE pl_payment_type (
    id integer PRIMARY KEY,
    name varchar(50) NOT NULL
);
INSERT INTO pl_payment_type (id, name) VALUES
    (1, 'Cash'),
    (2, 'Check'),
    (3, 'Money Order'),
    (4, 'Cashiers Check'),
    (5, 'Draft'),
    (6, 'On Account'),
    (7, 'Paid To Network Pool'),
    (8, 'Credit Card'),
    (9, 'Wire'),
    (10, 'Floor Plan'),
    (11, 'Offset');
SELECT public.restrict_to_admins('pl_payment_type');
-- The ids are the program's own and every pool shares them: administrators may rename a type only.
REVOKE INSERT, UPDATE, DELETE ON pl_payment_type FROM zelto_admin;
GRANT UPDATE (name) ON pl_payment_type TO zelto_admin;

-- One cashier's takings of one kind of money on one day. Open (closed not 1), then closed, then
-- accepted.
CREATE SEQUENCE seq_pl_till;
CREATE TABLE pl_till (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_till'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    user_id integer,
    the_date timestamp NOT NULL DEFAULT sysdate(),
    closed integer,
    close_date timestamp,
    accepted_date timestamp,
    type varchar(10) NOT NULL CHECK (type IN ('BUYER', 'FLOOR PLAN', 'VENDOR'))
);
CREATE INDEX pl_till_pool_date_ix ON pl_till (pool_id, the_date);

-- A settlement: a buyer receipt (buyer and buyer company) or a vendor receipt (vendor company and
-- office). complex 0 pays vehicles only; non-zero ones also close A/R charges and prepaids.
CREATE SEQUENCE seq_pl_buyer_payment_receipt;
CREATE TABLE pl_buyer_payment_receipt (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_payment_receipt'),
    name varchar(20),
    the_date timestamp NOT NULL DEFAULT trunc(sysdate()),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    user_id integer,
    buyer_id integer,
    buyer_company_id integer,
    vendor_company_id integer,
    filing_id integer,
    is_draft integer,
    receipt_done integer,
    complex integer,
    till_number integer,
    migration_id integer,
    created_date timestamp DEFAULT sysdate()
);
CREATE INDEX pl_buyer_payment_receipt_pool_ix ON pl_buyer_payment_receipt (pool_id, the_date);
CREATE INDEX pl_buyer_payment_receipt_buyer_ix ON pl_buyer_payment_receipt (buyer_company_id, buyer_id);

-- A payment of a receipt, or an open A/R prepaid (no receipt). amount counts against the receipt
-- when outgoing is 1 (money paid out).
CREATE SEQUENCE seq_pl_buyer_payment;
CREATE TABLE pl_buyer_payment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_payment'),
    receipt_id integer,
    the_date timestamp NOT NULL DEFAULT sysdate(),
    payment_type_id integer REFERENCES pl_payment_type (id),
    amount numeric(12, 2),
    outgoing integer,
    num numeric(20),
    doc_number varchar(64),
    description varchar(100),
    company_id integer,
    orgbox_id integer,
    vendor_or_buyer varchar(10),
    type integer,
    complex integer,
    auto integer,
    amount_original numeric(12, 2),
    id_original integer,
    fp_company_id integer,
    inventory_id integer,
    payee varchar(100),
    till_number integer,
    float_to_date timestamp,
    deposited_date timestamp,
    cleared_date timestamp,
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    user_id integer,
    migration_id integer,
    created_date timestamp DEFAULT sysdate()
);
CREATE INDEX pl_buyer_payment_receipt_ix ON pl_buyer_payment (receipt_id);
CREATE INDEX pl_buyer_payment_company_ix ON pl_buyer_payment (company_id, pool_id);
CREATE INDEX pl_buyer_payment_till_ix ON pl_buyer_payment (pool_id, till_number, the_date);

-- A charge on a vendor or buyer company's account (not on a vehicle's), open until a receipt
-- closes it.
CREATE SEQUENCE seq_pl_company_charges;
CREATE TABLE pl_company_charges (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_charges'),
    company_id integer NOT NULL REFERENCES pl_company (id),
    filing_id integer,
    inventory_id integer,
    auction_id integer,
    sale_line_id integer,
    date_time timestamp NOT NULL DEFAULT trunc(sysdate()),
    charge_name varchar(100),
    amount numeric(12, 2),
    comments varchar(50),
    migration_id integer,
    vfp_id integer,
    fp_charge_id integer,
    vfp_charge_id integer,
    groupingname varchar(100),
    reportingcolumn integer,
    income_acct varchar(30),
    cost_acct varchar(30),
    cost_amt numeric(12, 2),
    was_automatic integer,
    receipt_id integer,
    created_date timestamp DEFAULT sysdate(),
    moved_from_inventory timestamp,
    moved_inventory_charge_id integer,
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    vendor_or_buyer varchar(32) NOT NULL,
    vfp_original_id integer,
    closed_id integer
);
CREATE INDEX pl_company_charges_company_ix ON pl_company_charges (company_id, pool_id);
CREATE INDEX pl_company_charges_receipt_ix ON pl_company_charges (receipt_id);

-- The on-account histories: every change of a buyer company's or a bidder's on-account balance
-- (amount signed; 0 for a change of the credit limit), with the receipt that made it. A company's
-- account is not a pool's, so these rows carry no pool.
CREATE SEQUENCE seq_pl_company_onaccount;
CREATE TABLE pl_company_onaccount (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_onaccount'),
    company_id integer NOT NULL REFERENCES pl_company (id),
    the_date timestamp NOT NULL DEFAULT sysdate(),
    user_id integer,
    amount numeric(12, 2),
    text varchar(4000),
    receipt_id integer,
    gl_account varchar(50)
);
CREATE INDEX pl_company_onaccount_company_ix ON pl_company_onaccount (company_id, the_date);

CREATE SEQUENCE seq_pl_orgbox_onaccount;
CREATE TABLE pl_orgbox_onaccount (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_orgbox_onaccount'),
    orgbox_id integer NOT NULL REFERENCES pl_orgbox (id),
    the_date timestamp NOT NULL DEFAULT sysdate(),
    user_id integer,
    amount numeric(12, 2),
    text varchar(4000),
    receipt_id integer
);
CREATE INDEX pl_orgbox_onaccount_orgbox_ix ON pl_orgbox_onaccount (orgbox_id, the_date);
-- Written only by the posting procedures of payments, never by a client's statement.
REVOKE INSERT, UPDATE, DELETE ON pl_company_onaccount, pl_orgbox_onaccount FROM zelto_user, zelto_admin;

SELECT public.restrict_to_pool('pl_till', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_buyer_payment_receipt', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_buyer_payment', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_company_charges', 'pool_id = (SELECT quendrix.session_pool_id())');
-- View quendrix.vw_pl_receipt_items: its current text is db/routines/quendrix/vw_pl_receipt_items.sql
-- View quendrix.vw_pl_receipt_head: its current text is db/routines/quendrix/vw_pl_receipt_head.sql
-- View quendrix.vw_pl_complex_check: its current text is db/routines/quendrix/vw_pl_complex_check.sql
-- View quendrix.vw_pl_till_deposit: its current text is db/routines/quendrix/vw_pl_till_deposit.sql

-- The receipt of a buyer payment: its head with the payments that made it (one line each in
-- two texts); the vehicles it paid are the second query.
CALL public.put_report_sql(ARRAY['BuyerCarsForReceipt.frf'], $sql$
SELECT H.*, PAY.kinds AS PAYMENT_KINDS, PAY.amounts AS PAYMENT_AMOUNTS, PAY.total AS PAYMENT_TOTAL
FROM vw_pl_receipt_head H
LEFT JOIN LATERAL (
 SELECT coalesce(sum(CASE WHEN nvl(P.outgoing, 0) <> 0 THEN -P.amount ELSE P.amount END), 0) AS total,
 string_agg(concat_ws(' #', PT.name, coalesce(P.doc_number, cast(P.num AS varchar))), chr(10) ORDER BY P.the_date, P.id) AS kinds,
 string_agg('$' || to_char(CASE WHEN nvl(P.outgoing, 0) <> 0 THEN -P.amount ELSE P.amount END, 'FM999,999,990.00'),
 chr(10) ORDER BY P.the_date, P.id) AS amounts
 FROM pl_buyer_payment P
 LEFT JOIN pl_payment_type PT ON PT.id = P.payment_type_id
 WHERE P.receipt_id = H.receipt_id
) PAY ON true
WHERE H.receipt_id = cast(:receipt_id as integer)
$sql$);

CALL public.put_report_sql(ARRAY['BuyerCarsForReceipt.frf.2'], $sql$
SELECT I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, AI.run_number AS RUN_NUMBER, AI.sale_amount AS SALE_AMOUNT,
 pl_sale_total_due(AI) - nvl(AI.sale_amount, 0) AS FEES, pl_sale_total_due(AI) AS TOTAL_DUE
FROM pl_auction_inventory AI
JOIN pl_inventory I ON I.id = AI.inventory_id
JOIN pl_auction A ON A.id = AI.auction_id
WHERE AI.receipt_id = cast(:receipt_id as integer) AND nvl(AI.is_sold, 0) > 0
ORDER BY A.the_date, AI.run_number, I.ctrl_num
$sql$);

-- The receipt of a complex payment, seller or buyer side: every item it settled under the
-- receipt's head.
CALL public.put_report_sql(ARRAY['SellerComplexReceipt.frf', 'BuyerComplexReceipt.frf'], $sql$
SELECT H.*, L.section_order AS SECTION_ORDER, L.section AS SECTION, L.item_date AS ITEM_DATE,
 L.reference AS REFERENCE, L.description AS DESCRIPTION, L.amount AS AMOUNT
FROM vw_pl_receipt_head H
JOIN vw_pl_receipt_items L ON L.receipt_id = H.receipt_id
WHERE H.receipt_id = cast(:receipt_id as integer)
ORDER BY L.section_order, L.item_date, L.reference, L.description
$sql$);

-- On-account histories, oldest first: the company's (or the bidder's) own row even without any
-- change, so the history names whose it is.
CALL public.put_report_sql(ARRAY['AllOnAccountTrans.frf'], $sql$
SELECT C.name AS NAME, C.code AS BUYER_NUM, '' AS COMPANY_NAME, OA.id AS TRANS_ID, OA.the_date AS THE_DATE,
 OA.amount AS AMOUNT, OA.text AS TEXT, OA.receipt_id AS RECEIPT_ID, U.fullname AS USER_NAME
FROM pl_company C
LEFT JOIN pl_company_onaccount OA ON OA.company_id = C.id
LEFT JOIN app_users U ON U.id = OA.user_id
WHERE C.id = cast(:company_id as integer)
ORDER BY OA.the_date, OA.id
$sql$);

CALL public.put_report_sql(ARRAY['AllBidderOnAccountTrans.frf'], $sql$
SELECT B.name AS NAME, C.code AS BUYER_NUM, C.name AS COMPANY_NAME, OA.id AS TRANS_ID, OA.the_date AS THE_DATE,
 OA.amount AS AMOUNT, OA.text AS TEXT, OA.receipt_id AS RECEIPT_ID, U.fullname AS USER_NAME
FROM pl_orgbox B
JOIN pl_company C ON C.id = B.company_id
LEFT JOIN pl_orgbox_onaccount OA ON OA.orgbox_id = B.id
LEFT JOIN app_users U ON U.id = OA.user_id
WHERE B.id = cast(:bidder_id as integer)
ORDER BY OA.the_date, OA.id
$sql$);

-- The bank deposit of one kind of money on a day ("DD-MON-YYYY"), of one till or, with till 0,
-- of every till.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES ('VendorDepositForBankWithTills.frf', 'VENDOR'),
                                   ('BuyerDepositForBankWithTills.frf', 'BUYER'),
                                   ('FloorPlanDepositForBankWithTills.frf', 'FLOOR PLAN')) AS v (file_name, kind) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT D.*
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS deposit_date,
 cast(:till as integer) AS till) PRM
JOIN vw_pl_till_deposit D ON D.pool_id = PRM.pool_id AND D.deposit_date = PRM.deposit_date
 AND (D.till_number = PRM.till OR PRM.till = 0)
WHERE D.deposit_kind = %L
ORDER BY D.payment_type, D.till_number, D.doc_number, D.receipt_id
$sql$, d.kind));
    END LOOP;
END
$$;

-- The complex company statement: everything the buyer company of the bidder has open at the
-- pool (unpaid vehicles, A/R charges, less its A/R prepaids); a company with nothing open still
-- gets its statement, with a balance of 0.
CALL public.put_report_sql(ARRAY['BuyerCompanyComplexStatement.frf'], $sql$
SELECT BC.name AS COMPANY_NAME, BC.address AS COMPANY_ADDRESS, BC.city AS COMPANY_CITY, BC.state AS COMPANY_STATE,
 BC.zip AS COMPANY_ZIP, L.section_order AS SECTION_ORDER, L.section AS SECTION, L.item_date AS ITEM_DATE,
 L.reference AS REFERENCE, L.description AS DESCRIPTION, L.amount AS AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:bidder_id as integer) AS bidder_id) PRM
JOIN pl_orgbox BID ON BID.id = PRM.bidder_id
JOIN pl_company BC ON BC.id = BID.company_id
LEFT JOIN LATERAL (
 SELECT 1 AS section_order, 'Unpaid Vehicles' AS section, V.auction_date AS item_date, 'Stock # ' || V.ctrl_num AS reference,
 concat_ws(' ', V.year, V.make, V.model) AS description, V.total_due AS amount
 FROM vw_pl_buyer_purchases V
 JOIN pl_orgbox B ON B.id = V.buyer_id
 WHERE B.company_id = BC.id AND V.pool_id = PRM.pool_id AND V.paid_status = 'UNPAID'
 UNION ALL
 SELECT 2, 'A/R Charges', CC.date_time, CASE WHEN I.ctrl_num IS NOT NULL THEN 'Stock # ' || I.ctrl_num ELSE '' END,
 CC.charge_name, CC.amount
 FROM pl_company_charges CC
 LEFT JOIN pl_inventory I ON I.id = CC.inventory_id
 WHERE CC.company_id = BC.id AND CC.pool_id = PRM.pool_id AND upper(CC.vendor_or_buyer) = 'BUYER'
 AND nvl(CC.receipt_id, 0) = 0
 UNION ALL
 SELECT 3, 'A/R Prepaids', P.the_date, concat_ws(' #', PT.name, coalesce(P.doc_number, cast(P.num AS varchar))),
 P.description, CASE WHEN nvl(P.outgoing, 0) <> 0 THEN P.amount ELSE -P.amount END
 FROM pl_buyer_payment P
 LEFT JOIN pl_payment_type PT ON PT.id = P.payment_type_id
 WHERE P.company_id = BC.id AND P.pool_id = PRM.pool_id AND upper(P.vendor_or_buyer) = 'BUYER'
 AND nvl(P.receipt_id, 0) = 0
) L ON true
ORDER BY L.section_order, L.item_date, L.reference
$sql$);

-- The check of a complex payment, vendor or buyer side, dated with the caller's date
-- ("DD-MON-YYYY"); the stub lists what the payment's receipt settled.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES ('VendorComplexChecks.frf', 'VENDOR'),
                                   ('BuyerComplexChecks.frf', 'BUYER')) AS v (file_name, side) LOOP
        CALL public.put_report_sql(ARRAY[d.file_name], format($sql$
SELECT K.*, PRM.check_date AS CHECK_DATE, R.receipt_name AS RECEIPT_NAME,
 ST.lines AS STUB_LINES, ST.amounts AS STUB_AMOUNTS
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:buyer_payment_id as integer) AS payment_id,
 to_date(cast(:the_date as text), 'DD-MON-YYYY') AS check_date) PRM
JOIN vw_pl_complex_check K ON K.payment_id = PRM.payment_id AND K.pool_id = PRM.pool_id
LEFT JOIN vw_pl_receipt_head R ON R.receipt_id = K.receipt_id
LEFT JOIN LATERAL (
 SELECT string_agg(concat_ws('  ', L.section, nullif(L.reference, ''), L.description), chr(10)
 ORDER BY L.section_order, L.item_date, L.reference) AS lines,
 string_agg(CASE WHEN L.amount < 0 THEN '($' || to_char(-L.amount, 'FM999,999,990.00') || ')'
 ELSE '$' || to_char(L.amount, 'FM999,999,990.00') END, chr(10)
 ORDER BY L.section_order, L.item_date, L.reference) AS amounts
 FROM vw_pl_receipt_items L
 WHERE L.receipt_id = K.receipt_id
) ST ON true
WHERE K.side = %L
$sql$, d.side));
    END LOOP;
END
$$;
