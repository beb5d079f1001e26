-- after: 0170_network_tab
-- The condition report of a network vehicle handed to the session's pool, as the origin pool
-- recorded it; nothing for any other vehicle.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_condition_report(icarid bigint)
 RETURNS TABLE(id bigint, inspection_date timestamp without time zone, cr_description character varying,
               condition character varying, severity character varying, paint_hours numeric, labor_hours numeric,
               labor_amount numeric, parts_amount numeric, has_picture integer)
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    RETURN QUERY
    SELECT CR.id::bigint, CR.inspection_date, CR.cr_description::varchar, CR.condition::varchar, CR.severity::varchar,
           CR.paint_hours, CR.labor_hours, CR.labor_amount, CR.parts_amount,
           CASE WHEN CR.picture1 IS NULL THEN 0 ELSE 1 END
    FROM pl_inventory I
    JOIN pl_inventory_cr CR ON CR.inventory_id = I.id
    WHERE I.id = icarid AND nvl(I.dovrel_pool_id, 0) > 0
      AND I.dovrel_pool_id = (SELECT session_pool_id())
    ORDER BY CR.inspection_date, CR.cr_description, CR.condition;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_condition_report(icarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_condition_report(icarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_condition_report(icarid bigint) TO zelto_user;
