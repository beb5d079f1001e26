-- Accounting transactions of the pools' vehicles, posted by accounting period (a month) as the
-- vendors' and buyers' are: what a vehicle sold for and the buyer fee it earned, one row each,
-- under the class 'CAR' with the vehicle's yard, vendor company and buyer company. Only
-- privileged users post or remove, and only in their own pool; they may also correct an
-- entry's amount, vendor and buyer in place (the rest of an entry stays the package's).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_car_ix ON pl_accounting (pool_id, inventory_id, period) WHERE trans_class = 'CAR';

GRANT UPDATE (trans_amount, vendor_id, buyer_id) ON pl_accounting TO zelto_admin;

-- Why the session may not post for the pool (and the vehicle, when given); empty when it may.
CREATE FUNCTION pkg_pl_accounting.car_refusal(ipoolid integer, iinventoryid integer) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT CASE
        WHEN NOT quendrix.session_is_admin() THEN 'Only a privileged user may change accounting data.'
        WHEN ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN 'Accounting data is kept for the login pool only.'
        WHEN iinventoryid IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = iinventoryid AND i.pool_id = ipoolid) THEN 'No such vehicle.'
        ELSE '' END
$$;

-- Posts the month of the period date for the vehicles (one, or all of the pool) sold in it that
-- have none of that month yet; when the one vehicle asked has the month posted already the
-- answer says so.
CREATE FUNCTION pkg_pl_accounting.post_cars(iinventoryid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.car_refusal(ipoolid, iinventoryid);
    month constant timestamp := date_trunc('month', iperioddate);
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    IF iperioddate IS NULL THEN
        RETURN 'The accounting period date is missing.';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('pl_accounting'), ipoolid);
    IF iinventoryid IS NOT NULL AND EXISTS (SELECT 1 FROM pl_accounting WHERE pool_id = ipoolid AND inventory_id = iinventoryid
                                            AND period = month AND trans_class = 'CAR') THEN
        RETURN format('The accounting period %s is posted already for this vehicle.', to_char(month, 'MM/YYYY'));
    END IF;
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, i.sale_date, e.trans_type, e.trans_code, e.trans_name, 1, e.amount, month,
           i.ctrl_num, sysdate(), i.location_id, o.company_id, b.company_id, 'CAR'
    FROM pl_inventory i
    LEFT JOIN pl_orgbox o ON o.id = i.filing_id
    LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
    CROSS JOIN LATERAL (VALUES ('SALE', 'CSALE', 'Vehicle Sold', coalesce(i.bid_amt, 0)),
                               ('FEE', 'CBFEE', 'Buyer Fee', coalesce(i.buyer_fee, 0))) AS e(trans_type, trans_code, trans_name, amount)
    WHERE i.pool_id = ipoolid
      AND i.sale_date >= month AND i.sale_date < month + interval '1 month'
      AND (iinventoryid IS NULL OR i.id = iinventoryid)
      AND (e.trans_type = 'SALE' OR e.amount <> 0)
      AND NOT EXISTS (SELECT 1 FROM pl_accounting a WHERE a.pool_id = ipoolid AND a.inventory_id = i.id
                      AND a.period = month AND a.trans_class = 'CAR');
    RETURN '';
END
$$;

-- Removes the period's postings of one vehicle (or of all); says so when there were none.
CREATE FUNCTION pkg_pl_accounting.unpost_cars(iinventoryid integer, ipoolid integer, iperioddate timestamp) RETURNS text
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    why text := pkg_pl_accounting.car_refusal(ipoolid, iinventoryid);
    removed bigint;
BEGIN
    IF why <> '' THEN
        RETURN why;
    END IF;
    DELETE FROM pl_accounting
    WHERE pool_id = ipoolid AND trans_class = 'CAR' AND period = date_trunc('month', iperioddate)
      AND (iinventoryid IS NULL OR inventory_id = iinventoryid);
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN CASE WHEN removed = 0 THEN 'There is no accounting data of this period to delete.' ELSE '' END;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.car_refusal(integer, integer),
    pkg_pl_accounting.post_cars(integer, integer, timestamp),
    pkg_pl_accounting.unpost_cars(integer, integer, timestamp) FROM PUBLIC;

-- One vehicle: always of the session's own pool.
CREATE FUNCTION pkg_pl_accounting.create_inventory_data(iinventoryid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post_cars(iinventoryid, quendrix.session_pool_id(), iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_inventory(iinventoryid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost_cars(iinventoryid, quendrix.session_pool_id(), iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.create_period_data(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.post_cars(NULL, ipoolid, iperioddate) $$;

CREATE FUNCTION pkg_pl_accounting.delete_period(ipoolid integer, iperioddate timestamp, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_accounting.unpost_cars(NULL, ipoolid, iperioddate) $$;
