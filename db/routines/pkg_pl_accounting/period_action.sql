-- after: 0087_vendor_accounting_periods
-- Creates (replacing what the scope had of the month) or deletes one scope's rows of the month
-- of the period date: iscope CAR, VENDOR, BUYER or ALL; iid one vehicle or company, or null for
-- all of the pool. Empty on success, else why not.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.period_action(icreate boolean, iscope text, iid bigint, ipoolid integer, iperioddate timestamp without time zone)
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
    -- A whole period adds a month's entries at once: the journal's statistics follow, so that the
    -- list read right after it is planned for what is there (the month read in key order, its
    -- first rows at once) rather than for the journal as it was.
    IF iid IS NULL THEN
        ANALYZE pl_accounting;
    END IF;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.period_action(icreate boolean, iscope text, iid bigint, ipoolid integer, iperioddate timestamp without time zone) FROM PUBLIC;
