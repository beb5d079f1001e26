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

-- The amount of a check in words, as written on its amount line: whole dollars in words, the
-- cents as a fraction ("One Thousand and 00/100 Dollars"). Negative amounts are not written.
CREATE FUNCTION pl_amount_in_words(amount numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
    ones constant text[] := ARRAY['One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight', 'Nine', 'Ten',
                                  'Eleven', 'Twelve', 'Thirteen', 'Fourteen', 'Fifteen', 'Sixteen', 'Seventeen',
                                  'Eighteen', 'Nineteen'];
    tens constant text[] := ARRAY['', 'Twenty', 'Thirty', 'Forty', 'Fifty', 'Sixty', 'Seventy', 'Eighty', 'Ninety'];
    scales constant text[] := ARRAY['', ' Thousand', ' Million', ' Billion'];
    cents integer;
    whole bigint;
    chunk integer;
    scale integer := 1;
    part text;
    words text := '';
BEGIN
    IF amount IS NULL OR amount < 0 OR amount >= 1000000000000 THEN
        RETURN NULL;
    END IF;
    whole := trunc(round(amount, 2));
    cents := (round(amount, 2) - whole) * 100;
    WHILE whole > 0 LOOP
        chunk := whole % 1000;
        IF chunk > 0 THEN
            part := '';
            IF chunk >= 100 THEN
                part := ones[chunk / 100] || ' Hundred';
            END IF;
            IF chunk % 100 >= 20 THEN
                part := ltrim(part || ' ' || tens[(chunk % 100) / 10]);
                IF chunk % 10 > 0 THEN
                    part := part || '-' || ones[chunk % 10];
                END IF;
            ELSIF chunk % 100 > 0 THEN
                part := ltrim(part || ' ' || ones[chunk % 100]);
            END IF;
            words := ltrim(part || scales[scale] || ' ' || words);
        END IF;
        whole := whole / 1000;
        scale := scale + 1;
    END LOOP;
    IF words = '' THEN
        words := 'Zero';
    END IF;
    RETURN rtrim(words) || ' and ' || lpad(cents::text, 2, '0') || '/100 Dollars';
END
$$;

-- What the seller of a vehicle gets: the latest sale of the vehicle (none: 0), less every charge
-- of the seller.
CREATE VIEW vw_pl_inventory_settlement WITH (security_invoker = true) AS
SELECT I.id AS inventory_id, AI.auction_id, AI.buyer_id, nvl(AI.sale_amount, 0) AS sale_amount,
       CH.total AS charge_total, nvl(AI.sale_amount, 0) - CH.total AS net_amount
FROM pl_inventory I
LEFT JOIN LATERAL (
    SELECT S.auction_id, S.buyer_id, S.sale_amount
    FROM pl_auction_inventory S
    WHERE S.inventory_id = I.id AND nvl(S.is_sold, 0) > 0
    ORDER BY S.auction_id DESC
    LIMIT 1
) AI ON true
CROSS JOIN LATERAL (
    SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C WHERE C.inventory_id = I.id
) CH;

-- A vehicle with the letterhead of its pool and its seller (the vendor company of its filing
-- orgbox, the orgbox's own address where it has one): the head of the seller's documents.
CREATE VIEW vw_pl_inventory_seller WITH (security_invoker = true) AS
SELECT LH.name AS pool_name, LH.address AS pool_address, LH.city AS pool_city, LH.state AS pool_state,
       LH.zip AS pool_zip, LH.phone AS pool_phone, LH.fax AS pool_fax,
       I.id AS inventory_id, I.ctrl_num, I.vin, I.year, I.make, I.model, I.claim_num,
       VC.name AS vendor_name, VO.name AS vendor_contact,
       nvl(VO.address1, VC.address) AS vendor_address, nvl(VO.city, VC.city) AS vendor_city,
       nvl(VO.state, VC.state) AS vendor_state, nvl(VO.zip, VC.zip) AS vendor_zip
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id;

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

-- The vehicles that buyers bought, one row per sale, with what the buyer owes and whether it is
-- paid: the rows of the buyer lists.
CREATE VIEW vw_pl_buyer_purchases WITH (security_invoker = true) AS
SELECT LH.name AS pool_name, A.pool_id, AI.auction_id, A.code AS auction_code, A.the_date AS auction_date,
       AI.buyer_id, BC.name AS buyer_name, BC.code AS buyer_num, B.name AS buyer_contact, AI.run_number,
       I.ctrl_num, I.vin, I.year, I.make, I.model, AI.sale_amount,
       pl_sale_total_due(AI) - nvl(AI.sale_amount, 0) AS fees, pl_sale_total_due(AI) AS total_due,
       CASE WHEN nvl(AI.is_paid, 0) > 0 OR I.paid_date IS NOT NULL THEN 'PAID' ELSE 'UNPAID' END AS paid_status
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = A.pool_id
JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
WHERE nvl(AI.is_sold, 0) > 0;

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

-- The states a bidder's company buys from: the states of the addresses of its bidders, in order,
-- joined by commas; empty when there are none.
CREATE FUNCTION pl_get_bidder_states(ibidderid integer, OUT sstates text)
LANGUAGE sql STABLE
AS $$
    SELECT coalesce(string_agg(DISTINCT upper(trim(o.state)), ', '), '')
    FROM pl_orgbox b
    JOIN pl_orgbox o ON o.company_id = b.company_id
    WHERE b.id = ibidderid AND nullif(trim(o.state), '') IS NOT NULL
$$;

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
