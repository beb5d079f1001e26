-- after: 0281_dashboard
-- The same four kinds for today, this week (from Sunday), this month and this year.
CREATE OR REPLACE FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS TABLE(order_num integer, period character varying, ar_fees bigint, seller_fees bigint, buyer_fees bigint, dpv_results bigint)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH P AS (SELECT P.pos AS order_num, P.name AS period, P.since FROM pkg_pl_qry.periods(current_date) P),
    X AS (SELECT * FROM pkg_pl_qry.income(ipool_id, ilocation, ivendor_id, iitem,
                                          date_trunc('year', current_date)::pg_catalog.date, current_date))
    SELECT P.order_num, P.period::varchar, round(coalesce(sum(X.ar_fees), 0))::bigint,
           round(coalesce(sum(X.seller_fees), 0))::bigint, round(coalesce(sum(X.buyer_fees), 0))::bigint,
           round(coalesce(sum(X.dpv_results), 0))::bigint
    FROM P LEFT JOIN X ON X.day >= P.since
    GROUP BY P.order_num, P.period
    ORDER BY P.order_num;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
