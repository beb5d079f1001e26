-- after: 0281_dashboard
-- Per month of the chart window that had income: each kind summed and rounded to whole units.
CREATE OR REPLACE FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS TABLE(month text, ar_fees bigint, seller_fees bigint, buyer_fees bigint, dpv_results bigint)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH W AS (SELECT * FROM pkg_pl_qry.chart_window(current_date)),
    X AS (SELECT to_char(X.day, 'YY/MM') AS month, sum(X.ar_fees) AS ar, sum(X.seller_fees) AS seller,
                 sum(X.buyer_fees) AS buyer, sum(X.dpv_results) AS dpv
          FROM W, pkg_pl_qry.income(ipool_id, ilocation, ivendor_id, iitem, W.first_day, W.last_day) X
          GROUP BY 1)
    SELECT X.month, round(coalesce(X.ar, 0))::bigint, round(coalesce(X.seller, 0))::bigint,
           round(coalesce(X.buyer, 0))::bigint, round(coalesce(X.dpv, 0))::bigint
    FROM X
    ORDER BY X.month;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
