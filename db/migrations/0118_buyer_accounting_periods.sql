-- Accounting transactions of the pools' buyer companies, posted by accounting period (a month)
-- as the vendors' are: what the company's bidders bought in the period, one row per vehicle with
-- its price and buyer fee, under the company's id (buyer_id) and the class 'BUYER'. Only
-- privileged users post or remove, and only in their own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_buyer_ix ON pl_accounting (pool_id, buyer_id, period) WHERE trans_class = 'BUYER';

-- Why the session may not post for the pool (and the buyer company, when given); empty when it may.
CREATE FUNCTION pkg_pl_accounting.buyer_refusal(ipoolid integer, ibuyerid integer) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT CASE
        WHEN NOT quendrix.session_is_admin() THEN 'Only a privileged user may change accounting data.'
        WHEN ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN 'Accounting data is kept for the login pool only.'
        WHEN ibuyerid IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = ipoolid AND c.domain_id = p.buyer_domain_id
            WHERE c.id = ibuyerid) THEN 'No such buyer.'
        ELSE '' END
$$;

-- Writes the rows of a month (the first day of it) for the buyer companies (one, or all of the
-- pool's buyer domain) that have none of that month yet: what their bidders bought in it.
CREATE FUNCTION pkg_pl_accounting.write_buyer_rows(ibuyerid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, i.sale_date, 'PURCHASE', 'BSALE', 'Vehicle Bought', 1,
           coalesce(i.bid_amt, 0) + coalesce(i.buyer_fee, 0), imonth, i.ctrl_num, sysdate(), i.location_id, NULL, b.company_id,
           'BUYER'
    FROM pl_inventory i
    JOIN pl_orgbox b ON b.id = i.buyer_id AND b.type = 6
    JOIN pl_company c ON c.id = b.company_id
    JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.buyer_domain_id
    WHERE i.pool_id = ipoolid
      AND i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
      AND (ibuyerid IS NULL OR b.company_id = ibuyerid)
      AND NOT EXISTS (SELECT 1 FROM pl_accounting a WHERE a.pool_id = ipoolid AND a.buyer_id = b.company_id
                      AND a.period = imonth AND a.trans_class = 'BUYER')
$$;

-- Posts the month of the period date for one buyer company or all; when the one company asked
-- has the month posted already the answer says so.
CREATE FUNCTION pkg_pl_accounting.post_buyers(ibuyerid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.buyer_refusal(ipoolid, ibuyerid);
    month constant timestamp := date_trunc('month', iperioddate);
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    IF iperioddate IS NULL THEN
        RETURN 'The accounting period date is missing.';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('pl_accounting'), ipoolid);
    IF ibuyerid IS NOT NULL AND EXISTS (SELECT 1 FROM pl_accounting WHERE pool_id = ipoolid AND buyer_id = ibuyerid
                                        AND period = month AND trans_class = 'BUYER') THEN
        RETURN format('The accounting period %s is posted already for this buyer.', to_char(month, 'MM/YYYY'));
    END IF;
    PERFORM pkg_pl_accounting.write_buyer_rows(ibuyerid, ipoolid, month);
    RETURN '';
END
$$;

-- Removes the period's postings of one buyer company (or of all); says so when there were none.
CREATE FUNCTION pkg_pl_accounting.unpost_buyers(ibuyerid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.buyer_refusal(ipoolid, ibuyerid);
    removed bigint;
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    DELETE FROM pl_accounting
    WHERE pool_id = ipoolid AND trans_class = 'BUYER' AND period = date_trunc('month', iperioddate)
      AND (ibuyerid IS NULL OR buyer_id = ibuyerid);
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN CASE WHEN removed = 0 THEN 'There is no accounting data of this period to delete.' ELSE '' END;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.buyer_refusal(integer, integer),
    pkg_pl_accounting.write_buyer_rows(integer, integer, timestamp),
    pkg_pl_accounting.post_buyers(integer, integer, timestamp),
    pkg_pl_accounting.unpost_buyers(integer, integer, timestamp) FROM PUBLIC;

CREATE FUNCTION pkg_pl_accounting.create_buyer_data(ibuyerid integer, ipoolid integer, iperioddate timestamp,
                                                    OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post_buyers(ibuyerid, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_buyer(ibuyerid integer, ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost_buyers(ibuyerid, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.create_period_b_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post_buyers(NULL, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_b_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost_buyers(NULL, ipoolid, iperioddate) $$;
