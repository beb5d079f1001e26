-- after: 0281_dashboard
CREATE OR REPLACE FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, since pg_catalog.date, until pg_catalog.date)
 RETURNS TABLE(day pg_catalog.date, ar_fees numeric, seller_fees numeric, buyer_fees numeric, dpv_results numeric)
 LANGUAGE sql
 STABLE
AS $function$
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
    LEFT JOIN quendrix.pl_location L ON L.id = CC.location_id
    WHERE CC.pool_id = ipool_id AND CC.date_time >= since AND CC.date_time < until + 1
      AND pkg_pl_qry.yard_ok(ilocation, CC.location_id, L.network_pool, L.dovrel_pool_id)
      AND (ivendor_id = 0 OR CC.company_id = ivendor_id)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, since pg_catalog.date, until pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, since pg_catalog.date, until pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, since pg_catalog.date, until pg_catalog.date) TO zelto_user;
