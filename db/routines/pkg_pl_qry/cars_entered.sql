-- after: 0281_dashboard
-- Vehicles entered today, this week (from Sunday), this month and this year, by how they came:
-- by hand (web_created 0 or none), from the web (1), made by a DPV step (2).
CREATE OR REPLACE FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS TABLE(pos integer, sdesc character varying, ttl integer, ttl_manual integer, ttl_web integer, ttl_dpv integer)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH P AS (SELECT P.pos, 'Entered ' || P.name AS sdesc, P.since FROM pkg_pl_qry.periods(current_date) P),
    V AS (
        SELECT coalesce(V.created_date, V.call_date)::pg_catalog.date AS day, coalesce(V.web_created, 0) AS how
        FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
        WHERE coalesce(V.created_date, V.call_date) >= date_trunc('year', current_date)
          AND coalesce(V.created_date, V.call_date) < current_date + 1)
    SELECT P.pos, P.sdesc::varchar, count(V.day)::integer,
           count(V.day) FILTER (WHERE V.how NOT IN (1, 2))::integer,
           count(V.day) FILTER (WHERE V.how = 1)::integer,
           count(V.day) FILTER (WHERE V.how = 2)::integer
    FROM P LEFT JOIN V ON V.day >= P.since
    GROUP BY P.pos, P.sdesc
    ORDER BY P.pos;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
