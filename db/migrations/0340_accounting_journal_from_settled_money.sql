-- The accounting journal of a period is built from the money settled in its month, per scope
-- (vehicles, vendor companies, buyer companies, or all three), by one routine: it checks the
-- session, records the action in the exception log, removes what the scope had of the period
-- and writes it anew, all in one transaction. Creating a period twice therefore leaves the same
-- rows (a re-creation after a correction picks the correction up); deleting removes the scope's
-- rows of the period. The rules are described in docs/accounting-journal.md.
-- Corrections of an entry's amount, vendor or buyer are checked (the company must belong to the
-- pool's domain of its side) and recorded as they are made.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The sign of money by its direction: what comes in is positive, what goes out negative.
CREATE FUNCTION pkg_pl_accounting.signed(iamount numeric, iout boolean) RETURNS numeric
LANGUAGE sql IMMUTABLE
AS $$ SELECT CASE WHEN iout THEN -abs(coalesce(iamount, 0)) ELSE abs(coalesce(iamount, 0)) END $$;

-- A payment row counts once it stands: prepaid (no receipt) or on a receipt that was completed.
CREATE FUNCTION pkg_pl_accounting.payment_stands(ireceipt integer) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT ireceipt IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt r WHERE r.id = ireceipt
                                       AND (coalesce(r.receipt_done, 0) > 0 OR coalesce(r.complex, 0) > 0))
$$;

-- Vehicle entries (class CAR) of a month, for one vehicle or every vehicle of the pool.
CREATE FUNCTION pkg_pl_accounting.write_car_rows(iinventoryid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, e.doc, sysdate(), i.location_id, o.company_id, b.company_id, 'CAR'
    FROM pl_inventory i
    LEFT JOIN pl_orgbox o ON o.id = i.filing_id
    LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
    CROSS JOIN LATERAL (
        SELECT i.sale_date, 'SALE', 'CSALE', 'Vehicle Sold', coalesce(i.bid_amt, 0), i.ctrl_num::text
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT i.sale_date, 'FEE', 'CBFEE', 'Buyer Fee', i.buyer_fee, i.ctrl_num::text
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month' AND coalesce(i.buyer_fee, 0) <> 0
        UNION ALL
        SELECT c.charge_date, 'CHARGE', 'CCHG' || c.charge_type_id, c.charge_name, c.amount, c.id::text
        FROM pl_inventory_charges c
        WHERE c.inventory_id = i.id AND c.charge_date >= imonth AND c.charge_date < imonth + interval '1 month'
          AND coalesce(c.amount, 0) <> 0
        UNION ALL
        SELECT v.the_date, 'VPAY', 'CVPAY' || coalesce(v.type, 0), coalesce(nullif(v.description, ''), 'Vendor Payment'),
               pkg_pl_accounting.signed(v.amount, coalesce(v.incoming, 0) = 0), coalesce(v.num, v.id::text)
        FROM pl_vendor_payment v
        WHERE v.inventory_id = i.id AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0
    ) AS e(trans_date, trans_type, trans_code, trans_name, amount, doc)
    WHERE i.pool_id = ipoolid
      AND (iinventoryid IS NULL OR i.id = iinventoryid)
$$;

-- Vendor company entries (class VENDOR) of a month, for one vendor company or all of the pool's
-- vendor domain: its vehicles sold, the vendor payments of its vehicles, its A/R charges and
-- the payment rows of its receipts.
CREATE FUNCTION pkg_pl_accounting.write_vendor_rows(ivendorid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    WITH vendors AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.vendor_domain_id
        WHERE ivendorid IS NULL OR c.id = ivendorid
    ), entries AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.sale_date AS trans_date, 'SALE' AS trans_type, 'VSALE' AS trans_code,
               'Vehicle Sold'::varchar AS trans_name, coalesce(i.amount_to_vendor, i.bid_amt, 0) AS amount,
               i.ctrl_num::text AS doc, i.location_id, o.company_id AS vendor_id, b.company_id AS buyer_id
        FROM pl_inventory i
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
        WHERE i.pool_id = ipoolid AND i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT i.id, i.ctrl_num, v.the_date, 'VPAY', 'VPAY' || coalesce(v.type, 0),
               coalesce(nullif(v.description, ''), 'Vendor Payment'),
               pkg_pl_accounting.signed(v.amount, coalesce(v.incoming, 0) = 0), coalesce(v.num, v.id::text), i.location_id,
               o.company_id, NULL
        FROM pl_vendor_payment v
        JOIN pl_inventory i ON i.id = v.inventory_id AND i.pool_id = ipoolid
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        WHERE v.pool_id = ipoolid AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0
        UNION ALL
        SELECT ch.inventory_id, NULL, ch.date_time, 'ARCHG', 'VARCHG', ch.charge_name, ch.amount, ch.id::text, ch.location_id,
               ch.company_id, NULL
        FROM pl_company_charges ch JOIN vendors ON vendors.id = ch.company_id
        WHERE ch.pool_id = ipoolid AND upper(ch.vendor_or_buyer) = 'VENDOR'
          AND ch.date_time >= imonth AND ch.date_time < imonth + interval '1 month' AND coalesce(ch.amount, 0) <> 0
        UNION ALL
        SELECT bp.inventory_id, NULL, bp.the_date, 'ARPAY', 'VARPAY' || coalesce(bp.payment_type_id, 0),
               coalesce(t.name, 'Payment'), pkg_pl_accounting.signed(bp.amount, coalesce(bp.outgoing, 0) > 0),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, bp.company_id, NULL
        FROM pl_buyer_payment bp JOIN vendors ON vendors.id = bp.company_id
        LEFT JOIN pl_payment_type t ON t.id = bp.payment_type_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'VENDOR'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, e.vendor_id,
           e.buyer_id, 'VENDOR'
    FROM entries e
$$;

-- Buyer company entries (class BUYER) of a month, for one buyer company or all of the pool's
-- buyer domain: what its bidders bought (price and buyer fee), its payments and its A/R charges.
-- Replaces the earlier body of the same name, which wrote the purchases alone.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_buyer_rows(ibuyerid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    WITH buyers AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.buyer_domain_id
        WHERE ibuyerid IS NULL OR c.id = ibuyerid
    ), entries AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.sale_date AS trans_date, 'PURCHASE' AS trans_type, 'BSALE' AS trans_code,
               'Vehicle Bought'::varchar AS trans_name, coalesce(i.bid_amt, 0) + coalesce(i.buyer_fee, 0) AS amount,
               i.ctrl_num::text AS doc, i.location_id, b.company_id AS buyer_id
        FROM pl_inventory i
        JOIN pl_orgbox b ON b.id = i.buyer_id JOIN buyers ON buyers.id = b.company_id
        WHERE i.pool_id = ipoolid AND i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT bp.inventory_id, NULL, bp.the_date, 'PAYMENT', 'BPAY' || coalesce(bp.payment_type_id, 0),
               coalesce(t.name, 'Payment'), pkg_pl_accounting.signed(bp.amount, coalesce(bp.outgoing, 0) > 0),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, bp.company_id
        FROM pl_buyer_payment bp JOIN buyers ON buyers.id = bp.company_id
        LEFT JOIN pl_payment_type t ON t.id = bp.payment_type_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'BUYER'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
        UNION ALL
        SELECT ch.inventory_id, NULL, ch.date_time, 'ARCHG', 'BARCHG', ch.charge_name, ch.amount, ch.id::text, ch.location_id,
               ch.company_id
        FROM pl_company_charges ch JOIN buyers ON buyers.id = ch.company_id
        WHERE ch.pool_id = ipoolid AND upper(ch.vendor_or_buyer) = 'BUYER'
          AND ch.date_time >= imonth AND ch.date_time < imonth + interval '1 month' AND coalesce(ch.amount, 0) <> 0
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, NULL,
           e.buyer_id, 'BUYER'
    FROM entries e
$$;

-- Creates (replacing what the scope had of the month) or deletes one scope's rows of the month
-- of the period date: iscope CAR, VENDOR, BUYER or ALL; iid one vehicle or company, or null for
-- all of the pool. Empty on success, else why not.
CREATE FUNCTION pkg_pl_accounting.period_action(icreate boolean, iscope text, iid integer, ipoolid integer,
                                                iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := CASE iscope WHEN 'CAR' THEN pkg_pl_accounting.car_refusal(ipoolid, iid)
                            WHEN 'BUYER' THEN pkg_pl_accounting.buyer_refusal(ipoolid, iid)
                            ELSE pkg_pl_accounting.refusal(ipoolid, iid) END;
    month constant timestamp := date_trunc('month', iperioddate);
    removed bigint;
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    IF iperioddate IS NULL THEN
        RETURN 'The accounting period date is missing.';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('pl_accounting'), ipoolid);
    PERFORM quendrix.record_money_exception(CASE WHEN icreate THEN 'CREATE_ACCOUNTING_PERIOD' ELSE 'DELETE_ACCOUNTING_PERIOD' END,
                                            iid, CASE WHEN iscope = 'CAR' THEN iid END,
                                            iscope || ' ' || to_char(month, 'MM/YYYY'), NULL, NULL);
    DELETE FROM pl_accounting a
    WHERE a.pool_id = ipoolid AND a.period = month
      AND (iscope = 'ALL' OR a.trans_class = iscope)
      AND (iid IS NULL OR CASE iscope WHEN 'CAR' THEN a.inventory_id = iid
                                      WHEN 'VENDOR' THEN a.vendor_id = iid
                                      ELSE a.buyer_id = iid END);
    GET DIAGNOSTICS removed = ROW_COUNT;
    IF NOT icreate THEN
        RETURN CASE WHEN removed = 0 THEN 'There is no accounting data of this period to delete.' ELSE '' END;
    END IF;
    IF iscope IN ('CAR', 'ALL') THEN
        PERFORM pkg_pl_accounting.write_car_rows(CASE WHEN iscope = 'CAR' THEN iid END, ipoolid, month);
    END IF;
    IF iscope IN ('VENDOR', 'ALL') THEN
        PERFORM pkg_pl_accounting.write_vendor_rows(CASE WHEN iscope = 'VENDOR' THEN iid END, ipoolid, month);
    END IF;
    IF iscope IN ('BUYER', 'ALL') THEN
        PERFORM pkg_pl_accounting.write_buyer_rows(CASE WHEN iscope = 'BUYER' THEN iid END, ipoolid, month);
    END IF;
    RETURN '';
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.signed(numeric, boolean), pkg_pl_accounting.payment_stands(integer),
    pkg_pl_accounting.write_car_rows(integer, integer, timestamp),
    pkg_pl_accounting.write_vendor_rows(integer, integer, timestamp),
    pkg_pl_accounting.period_action(boolean, text, integer, integer, timestamp) FROM PUBLIC;

-- The package's procedures, all through the one routine.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_vendor_data(ivendorid integer, ipoolid integer, iperioddate timestamp,
                                                                OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'VENDOR', ivendorid, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_vendor(ivendorid integer, ipoolid integer, iperioddate timestamp,
                                                           OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'VENDOR', ivendorid, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_period_v_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'VENDOR', NULL, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_v_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'VENDOR', NULL, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_buyer_data(ibuyerid integer, ipoolid integer, iperioddate timestamp,
                                                               OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'BUYER', ibuyerid, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_buyer(ibuyerid integer, ipoolid integer, iperioddate timestamp,
                                                          OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'BUYER', ibuyerid, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_period_b_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'BUYER', NULL, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_b_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'BUYER', NULL, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_inventory_data(iinventoryid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'CAR', iinventoryid, quendrix.session_pool_id(), iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_inventory(iinventoryid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'CAR', iinventoryid, quendrix.session_pool_id(), iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.create_period_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'CAR', NULL, ipoolid, iperioddate) $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'CAR', NULL, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.create_period_all_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(true, 'ALL', NULL, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_all_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.period_action(false, 'ALL', NULL, ipoolid, iperioddate) $$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.create_period_all_data(integer, timestamp),
    pkg_pl_accounting.delete_all_period(integer, timestamp) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_accounting.create_period_all_data(integer, timestamp),
    pkg_pl_accounting.delete_all_period(integer, timestamp) TO zelto_user, zelto_admin;

-- The bodies the routine replaced.
DROP FUNCTION pkg_pl_accounting.post(integer, integer, timestamp), pkg_pl_accounting.unpost(integer, integer, timestamp),
    pkg_pl_accounting.post_buyers(integer, integer, timestamp), pkg_pl_accounting.unpost_buyers(integer, integer, timestamp),
    pkg_pl_accounting.post_cars(integer, integer, timestamp), pkg_pl_accounting.unpost_cars(integer, integer, timestamp);

-- A correction of an entry (administrators may change its amount, vendor and buyer): the
-- companies must be of the pool's domains of their side, and each correction is recorded with
-- the amount before and after.
CREATE FUNCTION pl_accounting_corrected() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may correct accounting data.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.vendor_id IS DISTINCT FROM OLD.vendor_id AND NEW.vendor_id IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = NEW.pool_id AND c.domain_id = p.vendor_domain_id
            WHERE c.id = NEW.vendor_id) THEN
        RAISE EXCEPTION 'Vendor % is no vendor company of this pool.', NEW.vendor_id USING ERRCODE = 'check_violation';
    END IF;
    IF NEW.buyer_id IS DISTINCT FROM OLD.buyer_id AND NEW.buyer_id IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = NEW.pool_id AND c.domain_id = p.buyer_domain_id
            WHERE c.id = NEW.buyer_id) THEN
        RAISE EXCEPTION 'Buyer % is no buyer company of this pool.', NEW.buyer_id USING ERRCODE = 'check_violation';
    END IF;
    PERFORM quendrix.record_money_exception('CHANGE_ACCOUNTING', NEW.id, NEW.inventory_id,
                                            format('vendor %s -> %s, buyer %s -> %s', OLD.vendor_id, NEW.vendor_id,
                                                   OLD.buyer_id, NEW.buyer_id),
                                            OLD.trans_amount, NEW.trans_amount);
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_accounting_corrected() FROM PUBLIC;
CREATE TRIGGER pl_accounting_corrected BEFORE UPDATE ON pl_accounting
    FOR EACH ROW WHEN (OLD.trans_amount IS DISTINCT FROM NEW.trans_amount OR OLD.vendor_id IS DISTINCT FROM NEW.vendor_id
                       OR OLD.buyer_id IS DISTINCT FROM NEW.buyer_id)
    EXECUTE FUNCTION pl_accounting_corrected();

-- The journal with the names the Accounting tab shows beside each entry; the session's row
-- policies apply to every table it reads.
CREATE VIEW v_pl_accounting WITH (security_invoker = true) AS
SELECT a.*, p.code::varchar(10) AS pool_code, p.name AS pool_name, i.vin::varchar(20) AS vin, i.year, i.make::varchar(25) AS make,
       i.model, l.short_name AS yard_code, l.name AS yard_name, v.code AS vendor_code, v.name AS vendor_name,
       b.code AS buyer_code, b.name AS buyer_name
FROM pl_accounting a
JOIN pl_pool p ON p.id = a.pool_id
LEFT JOIN pl_inventory i ON i.id = a.inventory_id
LEFT JOIN pl_location l ON l.id = a.location_id
LEFT JOIN pl_company v ON v.id = a.vendor_id
LEFT JOIN pl_company b ON b.id = a.buyer_id;
GRANT SELECT ON v_pl_accounting TO zelto_user, zelto_admin;
