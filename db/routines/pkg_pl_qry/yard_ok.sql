-- after: 0281_dashboard
-- Whether a vehicle on that yard passes the yard choice (inlined into the queries).
CREATE OR REPLACE FUNCTION pkg_pl_qry.yard_ok(ilocation bigint, location_id bigint, network integer, dovrel integer)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE ilocation
        WHEN 0 THEN true
        WHEN -11 THEN location_id IS NOT NULL AND coalesce(network, 0) = 0
        WHEN -22 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0
        WHEN -33 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0 AND coalesce(dovrel, 0) = 0
        WHEN -44 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0 AND coalesce(dovrel, 0) > 0
        ELSE location_id = ilocation END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.yard_ok(ilocation bigint, location_id bigint, network integer, dovrel integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.yard_ok(ilocation bigint, location_id bigint, network integer, dovrel integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.yard_ok(ilocation bigint, location_id bigint, network integer, dovrel integer) TO zelto_user;
