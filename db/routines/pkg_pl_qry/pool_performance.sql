-- after: 0281_dashboard
-- Per month of the chart window: the vehicles entered (DPV steps not counted) and sold (the
-- vehicles a DPV step replaced not counted); a month with neither has no row.
CREATE OR REPLACE FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS TABLE(pool_id integer, pool_code character varying, month text, cars_entered integer, cars_sold integer)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH W AS (SELECT * FROM pkg_pl_qry.chart_window(current_date)),
    V AS (SELECT V.created_date, V.call_date, V.sale_date, V.web_created, V.dpv_new_id
          FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V, W
          WHERE (coalesce(V.created_date, V.call_date) >= W.first_day
                 AND coalesce(V.created_date, V.call_date) < W.last_day + 1)
             OR (V.sale_date >= W.first_day AND V.sale_date < W.last_day + 1)),
    E AS (SELECT to_char(coalesce(V.created_date, V.call_date), 'YY/MM') AS month, count(*) AS n
          FROM V, W WHERE coalesce(V.created_date, V.call_date) >= W.first_day
            AND coalesce(V.created_date, V.call_date) < W.last_day + 1 AND coalesce(V.web_created, 0) <> 2
          GROUP BY 1),
    S AS (SELECT to_char(V.sale_date, 'YY/MM') AS month, count(*) AS n
          FROM V, W WHERE V.sale_date >= W.first_day AND V.sale_date < W.last_day + 1 AND coalesce(V.dpv_new_id, 0) = 0
          GROUP BY 1)
    SELECT P.id, P.code, coalesce(E.month, S.month), coalesce(E.n, 0)::integer, coalesce(S.n, 0)::integer
    FROM E FULL JOIN S ON S.month = E.month
    CROSS JOIN pl_pool P
    WHERE P.id = ipool_id
    ORDER BY 3;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
