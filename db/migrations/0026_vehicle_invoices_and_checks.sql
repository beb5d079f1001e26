-- The charges a seller owes on a vehicle, and the report texts of the seller's invoices and of
-- the check that pays the seller for one vehicle.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- charge_type_id: 5 advance charges (paid out for the seller before the sale: tow, storage),
-- 6 auction charges (the pool's own fees on the sale), 50 further advance charges.
CREATE SEQUENCE seq_pl_inventory_charges;
CREATE TABLE pl_inventory_charges (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_charges'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    charge_type_id integer NOT NULL,
    charge_name varchar(100) NOT NULL,
    amount numeric(12, 2) NOT NULL,
    charge_date timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX pl_inventory_charges_inventory_ix ON pl_inventory_charges (inventory_id);
SELECT public.restrict_to_pool('pl_inventory_charges',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');
-- Routine quendrix.pl_amount_in_words: its current text is db/routines/quendrix/pl_amount_in_words.sql
-- View quendrix.vw_pl_inventory_settlement: its current text is db/routines/quendrix/vw_pl_inventory_settlement.sql
-- View quendrix.vw_pl_inventory_seller: its current text is db/routines/quendrix/vw_pl_inventory_seller.sql

-- The same helper as the sale-day documents' migration: each migration runs in a session of
-- its own, so the temporary procedure is made again.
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

-- Charges invoice: the seller's charges of the types in the list (charge type ids joined by
-- commas), one line each in two texts, with their total.
CALL pg_temp.put_report_sql(ARRAY['ChargesInvoice.frf'], $sql$
SELECT S.*,
 CH.names AS CHARGE_NAMES, CH.dates AS CHARGE_DATES, CH.amounts AS CHARGE_AMOUNTS, CH.total AS CHARGE_TOTAL,
 sysdate() AS PRINT_DATE
FROM (SELECT cast(:inventory_id as integer) AS inventory_id,
 cast(string_to_array(cast(:charges as text), ',') as integer[]) AS charge_types) PRM
JOIN vw_pl_inventory_seller S ON S.inventory_id = PRM.inventory_id
LEFT JOIN LATERAL (
 SELECT coalesce(sum(C.amount), 0) AS total,
 string_agg(C.charge_name, chr(10) ORDER BY C.charge_date, C.id) AS names,
 string_agg(to_char(C.charge_date, 'MM/DD/YYYY'), chr(10) ORDER BY C.charge_date, C.id) AS dates,
 string_agg('$' || to_char(C.amount, 'FM999,999,990.00'), chr(10) ORDER BY C.charge_date, C.id) AS amounts
 FROM pl_inventory_charges C
 WHERE C.inventory_id = S.inventory_id AND C.charge_type_id = ANY (PRM.charge_types)
) CH ON true
$sql$);

-- The seller's documents of a sold vehicle (final, remittance and network invoices, the
-- confirmation letter, the fax cover page): the sale, every charge of the seller, and what the
-- pool owes the seller (the net).
CALL pg_temp.put_report_sql(ARRAY['FinalInvoice.frf', 'RemittanceInvoice.frf', 'NetworkInvoice.frf',
                                  'ConfirmationLetter.frf', 'CoverPage.frf'], $sql$
SELECT S.*,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE, BC.name AS BUYER_NAME,
 ST.sale_amount AS SALE_AMOUNT,
 CH.names AS CHARGE_NAMES, CH.amounts AS CHARGE_AMOUNTS, ST.charge_total AS CHARGE_TOTAL,
 ST.net_amount AS NET_AMOUNT, sysdate() AS PRINT_DATE
FROM vw_pl_inventory_seller S
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = S.inventory_id
LEFT JOIN pl_auction A ON A.id = ST.auction_id
LEFT JOIN pl_orgbox B ON B.id = ST.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN LATERAL (
 SELECT string_agg(C.charge_name, chr(10) ORDER BY C.charge_date, C.id) AS names,
 string_agg('$' || to_char(C.amount, 'FM999,999,990.00'), chr(10) ORDER BY C.charge_date, C.id) AS amounts
 FROM pl_inventory_charges C WHERE C.inventory_id = S.inventory_id
) CH ON true
WHERE S.inventory_id = cast(:inventory_id as integer)
$sql$);

-- The check that pays the seller the net of one sold vehicle. The check number " NIL " (all
-- checks of a run, numbered by the printer's stock) prints no number.
CALL pg_temp.put_report_sql(ARRAY['SingleCheck.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE,
 nullif(upper(trim(cast(:check_num as text))), 'NIL') AS CHECK_NUM,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.claim_num AS CLAIM_NUM, VC.name AS PAYEE_NAME,
 nvl(VO.address1, VC.address) AS PAYEE_ADDRESS, nvl(VO.city, VC.city) AS PAYEE_CITY,
 nvl(VO.state, VC.state) AS PAYEE_STATE, nvl(VO.zip, VC.zip) AS PAYEE_ZIP,
 ST.sale_amount AS SALE_AMOUNT, ST.charge_total AS CHARGE_TOTAL,
 greatest(ST.net_amount, 0) AS CHECK_AMOUNT, pl_amount_in_words(greatest(ST.net_amount, 0)) AS AMOUNT_IN_WORDS,
 trunc(sysdate()) AS CHECK_DATE
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = I.id
WHERE I.id = cast(:inventory_id as integer)
$sql$);
-- View quendrix.vw_pl_buyer_purchases: its current text is db/routines/quendrix/vw_pl_buyer_purchases.sql

-- The purchased-vehicle lists: the sold vehicles of the auctions in the list (auction ids joined
-- by commas, or one id) bought by the bidders in the list. paid 0 keeps the unpaid vehicles
-- only; 1, or no value, every one.
CALL pg_temp.put_report_sql(ARRAY['BuyerSoldCars.frf', 'BuyerCarList.frf'], $sql$
SELECT V.*
FROM (SELECT cast(string_to_array(cast(:auction_id as text), ',') as integer[]) AS auctions,
 cast(string_to_array(cast(:buyer_id as text), ',') as integer[]) AS buyers,
 cast(:paid as integer) AS paid) PRM
JOIN vw_pl_buyer_purchases V ON V.auction_id = ANY (PRM.auctions) AND V.buyer_id = ANY (PRM.buyers)
WHERE PRM.paid IS NULL OR PRM.paid <> 0 OR V.paid_status = 'UNPAID'
ORDER BY V.buyer_name, V.buyer_id, V.auction_date, V.run_number, V.ctrl_num
$sql$);

-- The vehicles sold to buyers at the pool's auctions between two dates ("DD-MON-YYYY"). ispaid
-- is one of the four fixed conditions (all, paid, unpaid, none), matched as a whole text;
-- buyer_ids the bidder ids joined by commas, or 0 for every buyer.
CALL pg_temp.put_report_sql(ARRAY['BuyerCarsPurchased.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_date,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_date,
 cast(:ispaid as text) AS ispaid,
 cast(string_to_array(cast(:buyer_ids as text), ',') as integer[]) AS buyers) PRM
JOIN vw_pl_buyer_purchases V ON V.pool_id = PRM.pool_id
 AND trunc(V.auction_date) BETWEEN PRM.start_date AND PRM.end_date
 AND (V.buyer_id = ANY (PRM.buyers) OR PRM.buyers = ARRAY[0])
WHERE CASE PRM.ispaid
 WHEN '1=1' THEN true
 WHEN 'nvl(I.is_paid,0)=1' THEN V.paid_status = 'PAID'
 WHEN 'nvl(I.is_paid,0)=0' THEN V.paid_status = 'UNPAID'
 ELSE false END
ORDER BY V.buyer_name, V.buyer_id, V.auction_date, V.run_number, V.ctrl_num
$sql$);
-- Routine quendrix.pl_get_bidder_states: its current text is db/routines/quendrix/pl_get_bidder_states.sql

-- Buyer company statement: what the company of the bidder still owes for the vehicles its
-- bidders bought at the pool's auctions.
CALL pg_temp.put_report_sql(ARRAY['BuyerCompanyStatement.frf'], $sql$
SELECT V.*, BC.name AS COMPANY_NAME, BC.address AS COMPANY_ADDRESS, BC.city AS COMPANY_CITY,
 BC.state AS COMPANY_STATE, BC.zip AS COMPANY_ZIP
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:bidder_id as integer) AS bidder_id) PRM
JOIN pl_orgbox BID ON BID.id = PRM.bidder_id
JOIN pl_company BC ON BC.id = BID.company_id
JOIN pl_orgbox B ON B.company_id = BC.id
JOIN vw_pl_buyer_purchases V ON V.buyer_id = B.id AND V.pool_id = PRM.pool_id AND V.paid_status = 'UNPAID'
ORDER BY V.auction_date, V.run_number, V.ctrl_num
$sql$);

-- Vendor company statement: the sold vehicles of the seller company with what the pool owes on
-- each (sale less charges).
CALL pg_temp.put_report_sql(ARRAY['VendorCompanyStatement.frf'], $sql$
SELECT LH.name AS POOL_NAME, VC.name AS COMPANY_NAME, VC.address AS COMPANY_ADDRESS, VC.city AS COMPANY_CITY,
 VC.state AS COMPANY_STATE, VC.zip AS COMPANY_ZIP,
 I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.claim_num AS CLAIM_NUM,
 A.code AS AUCTION_CODE, A.the_date AS AUCTION_DATE,
 ST.sale_amount AS SALE_AMOUNT, ST.charge_total AS CHARGE_TOTAL, ST.net_amount AS NET_AMOUNT
FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:vendor_id as integer) AS vendor_id) PRM
JOIN pl_company VC ON VC.id = PRM.vendor_id
JOIN pl_orgbox VO ON VO.company_id = VC.id
JOIN pl_inventory I ON I.filing_id = VO.id AND I.pool_id = PRM.pool_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
JOIN vw_pl_inventory_settlement ST ON ST.inventory_id = I.id AND ST.auction_id IS NOT NULL
JOIN pl_auction A ON A.id = ST.auction_id
ORDER BY A.the_date, I.ctrl_num
$sql$);

-- Buyer reconciliation: every vehicle of the auction bought by the bidders in the list, paid or
-- not, to check against the buyers' own notes.
CALL pg_temp.put_report_sql(ARRAY['BuyerBidList.frf'], $sql$
SELECT V.*
FROM vw_pl_buyer_purchases V
WHERE V.auction_id = cast(:auction_id as integer)
 AND V.buyer_id = ANY (cast(string_to_array(cast(:buyer_id as text), ',') as integer[]))
ORDER BY V.buyer_name, V.buyer_id, V.run_number, V.ctrl_num
$sql$);
