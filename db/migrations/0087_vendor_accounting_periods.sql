-- Accounting transactions of the pools' vendors, posted by accounting period (a month). The
-- package posts a period once per vendor and says why when it does not (ORESULT, empty on
-- success); only privileged users post or remove, and only in their own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_accounting;
CREATE TABLE pl_accounting (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_accounting'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    inventory_id integer REFERENCES pl_inventory (id) ON DELETE SET NULL,
    ctrl_num varchar(30),
    trans_date timestamp,
    trans_type varchar(20),
    trans_code varchar(20),
    trans_name varchar(100),
    trans_name_2 varchar(100),
    trans_name_3 varchar(100),
    trans_sign integer,
    trans_amount numeric(12, 2),
    period timestamp NOT NULL,
    original_id integer,
    trans_doc_number varchar(30),
    date_created timestamp NOT NULL DEFAULT sysdate(),
    accounting_date timestamp,
    reversed integer NOT NULL DEFAULT 0,
    location_id integer,
    vendor_id integer REFERENCES pl_company (id),
    buyer_id integer,
    trans_class varchar(10) NOT NULL
);
CREATE INDEX pl_accounting_vendor_ix ON pl_accounting (pool_id, vendor_id, period);
-- Written only by the package.
REVOKE INSERT, UPDATE, DELETE ON pl_accounting FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_accounting', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_accounting', 'pool');

CREATE SCHEMA IF NOT EXISTS pkg_pl_accounting;
GRANT USAGE ON SCHEMA pkg_pl_accounting TO zelto_user, zelto_admin;

-- Why the session may not post for the pool (and the vendor, when given); empty when it may.
CREATE FUNCTION pkg_pl_accounting.refusal(ipoolid integer, ivendorid integer) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT CASE
        WHEN NOT quendrix.session_is_admin() THEN 'Only a privileged user may change accounting data.'
        WHEN ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN 'Accounting data is kept for the login pool only.'
        WHEN ivendorid IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = ipoolid AND c.domain_id = p.vendor_domain_id
            WHERE c.id = ivendorid) THEN 'No such vendor.'
        ELSE '' END
$$;

-- Posts the vehicles of the vendors (one vendor, or all of the pool's domain when ivendorid is
-- null) that were sold in the period's month; a vendor whose period is posted already is
-- skipped, and when that is the only vendor asked for the answer says so.
CREATE FUNCTION pkg_pl_accounting.post(ivendorid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.refusal(ipoolid, ivendorid);
    month constant timestamp := date_trunc('month', iperioddate);
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    IF iperioddate IS NULL THEN
        RETURN 'The accounting period date is missing.';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('pl_accounting'), ipoolid);
    IF ivendorid IS NOT NULL AND EXISTS (SELECT 1 FROM pl_accounting WHERE pool_id = ipoolid AND vendor_id = ivendorid
                                         AND period = month AND trans_class = 'VENDOR') THEN
        RETURN format('The accounting period %s is posted already for this vendor.', to_char(month, 'MM/YYYY'));
    END IF;
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, i.sale_date, 'SALE', 'VSALE', 'Vehicle Sold', 1,
           coalesce(i.amount_to_vendor, i.bid_amt, 0), month, i.ctrl_num, sysdate(), i.location_id, o.company_id, i.buyer_id,
           'VENDOR'
    FROM pl_inventory i
    JOIN pl_orgbox o ON o.id = i.filing_id
    WHERE i.pool_id = ipoolid
      AND i.sale_date >= month AND i.sale_date < month + interval '1 month'
      AND (ivendorid IS NULL OR o.company_id = ivendorid)
      AND NOT EXISTS (SELECT 1 FROM pl_accounting a WHERE a.pool_id = ipoolid AND a.vendor_id = o.company_id
                      AND a.period = month AND a.trans_class = 'VENDOR');
    RETURN '';
END
$$;

-- Removes the period's postings of one vendor (or of all); says so when there were none.
CREATE FUNCTION pkg_pl_accounting.unpost(ivendorid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.refusal(ipoolid, ivendorid);
    removed bigint;
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    DELETE FROM pl_accounting
    WHERE pool_id = ipoolid AND trans_class = 'VENDOR' AND period = date_trunc('month', iperioddate)
      AND (ivendorid IS NULL OR vendor_id = ivendorid);
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN CASE WHEN removed = 0 THEN 'There is no accounting data of this period to delete.' ELSE '' END;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.refusal(integer, integer), pkg_pl_accounting.post(integer, integer, timestamp),
    pkg_pl_accounting.unpost(integer, integer, timestamp) FROM PUBLIC;

CREATE FUNCTION pkg_pl_accounting.create_vendor_data(ivendorid integer, ipoolid integer, iperioddate timestamp,
                                                     OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post(ivendorid, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_vendor(ivendorid integer, ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost(ivendorid, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.create_period_v_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post(NULL, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_v_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost(NULL, ipoolid, iperioddate) $$;
