-- The dashboard's A/R fees for one yard counted only charges whose yard was set by hand, and
-- neither the A/R charge editor nor the server's fee routines set it: a chosen yard showed no
-- A/R fees at all. A new charge now takes the yard of its vehicle, else the yard of the user who
-- writes it (their "Set Yard..."), and the charts take a charge without a yard of its own by its
-- vehicle's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Owner's rights: the user's yard is read from app_users, which the sessions do not read. Both
-- yards are taken only when they are of the charge's own pool.
CREATE FUNCTION pl_company_charge_yard() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NEW.location_id IS NULL AND NEW.inventory_id IS NOT NULL THEN
        SELECT I.location_id INTO NEW.location_id
        FROM pl_inventory I JOIN pl_location L ON L.id = I.location_id
        WHERE I.id = NEW.inventory_id AND I.pool_id = NEW.pool_id AND L.pool_id = NEW.pool_id;
    END IF;
    IF NEW.location_id IS NULL THEN
        SELECT U.location_id INTO NEW.location_id
        FROM app_users U JOIN pl_location L ON L.id = U.location_id
        WHERE U.id = session_user_id() AND L.pool_id = NEW.pool_id;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_company_charge_yard() FROM PUBLIC;

CREATE TRIGGER pl_company_charges_yard BEFORE INSERT ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_company_charge_yard();

CREATE OR REPLACE FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer,
    since pg_catalog.date, until pg_catalog.date)
RETURNS TABLE (day pg_catalog.date, ar_fees numeric, seller_fees numeric, buyer_fees numeric, dpv_results numeric)
LANGUAGE sql STABLE
AS $$
    SELECT V.sale_date::pg_catalog.date, 0::numeric, coalesce(R.seller_fees, 0), coalesce(R.buyer_fees, 0),
           CASE WHEN coalesce(V.dpv_original_id, 0) > 0
                THEN coalesce(V.bid_paid, 0) - coalesce((SELECT OI.bid_paid FROM quendrix.pl_inventory OI
                                                         WHERE OI.id = V.dpv_original_id), 0)
                ELSE 0 END
    FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
    LEFT JOIN quendrix.vw_pl_proceed_result R ON R.inventory_id = V.id
    WHERE V.sale_date >= since AND V.sale_date < until + 1
    UNION ALL
    SELECT CC.date_time::pg_catalog.date, CC.amount, 0, 0, 0
    FROM quendrix.pl_company_charges CC
    LEFT JOIN quendrix.pl_inventory I ON I.id = CC.inventory_id
    LEFT JOIN quendrix.pl_location L ON L.id = coalesce(CC.location_id, I.location_id)
    WHERE CC.pool_id = ipool_id AND CC.date_time >= since AND CC.date_time < until + 1
      AND pkg_pl_qry.yard_ok(ilocation, coalesce(CC.location_id, I.location_id), L.network_pool, L.dovrel_pool_id)
      AND (ivendor_id = 0 OR CC.company_id = ivendor_id)
$$;
