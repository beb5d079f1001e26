-- after: 3000_vendor_share_is_a_fraction
-- How the vendors share the period's vehicles: each company's vehicles that pass the choices,
-- divided by all the pool's vehicles of the period (a period without any counts as one).
CREATE OR REPLACE FUNCTION pkg_pl_qry.vendor_share(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, isold integer, iperiod text)
 RETURNS TABLE(name character varying, value numeric)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
DECLARE
    first_day pg_catalog.date;
    last_day pg_catalog.date;
    total integer;
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    SELECT W.first_day, W.last_day INTO first_day, last_day FROM pkg_pl_qry.share_window(current_date) W;
    IF coalesce(iperiod, '') <> '' THEN
        IF iperiod !~ '^\d\d/(0[1-9]|1[0-2])$' THEN
            RAISE EXCEPTION 'Not a month of the chart: %', iperiod USING ERRCODE = '22007';
        END IF;
        first_day := to_date(iperiod || '/01', 'YY/MM/DD');
        last_day := (first_day + interval '1 month' - interval '1 day')::pg_catalog.date;
    END IF;
    SELECT count(*) INTO total FROM pl_inventory I
    WHERE I.pool_id = ipool_id
      AND CASE WHEN isold = 1 THEN I.sale_date ELSE coalesce(I.created_date, I.call_date) END >= first_day
      AND CASE WHEN isold = 1 THEN I.sale_date ELSE coalesce(I.created_date, I.call_date) END < last_day + 1;
    total := greatest(total, 1);
    RETURN QUERY
    WITH C AS (
        SELECT coalesce(VC.name, '(No Vendor)') AS company, count(*) AS n
        FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
        LEFT JOIN pl_orgbox O ON O.id = V.filing_id
        LEFT JOIN pl_company VC ON VC.id = O.company_id
        WHERE CASE WHEN isold = 1 THEN V.sale_date ELSE coalesce(V.created_date, V.call_date) END >= first_day
          AND CASE WHEN isold = 1 THEN V.sale_date ELSE coalesce(V.created_date, V.call_date) END < last_day + 1
        GROUP BY 1)
    SELECT CASE WHEN floor(100.0 * C.n / total) < 3 THEN 'Less than 3%' ELSE C.company END::varchar, (sum(C.n)::numeric / total)
    FROM C
    GROUP BY 1
    ORDER BY 2 DESC, 1;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.vendor_share(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, isold integer, iperiod text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.vendor_share(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, isold integer, iperiod text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.vendor_share(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint, isold integer, iperiod text) TO zelto_user;
