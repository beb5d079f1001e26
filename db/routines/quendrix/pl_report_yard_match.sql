-- after: 0002_users_and_roles
-- The yard choice of a report dialog: 0 every yard, -11 the yards that are not network yards,
-- -22 the network yards, a yard id that yard; -1 or NULL (not asked) every yard.
CREATE OR REPLACE FUNCTION quendrix.pl_report_yard_match(yard bigint, location_id bigint, network_pool integer)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE PARALLEL SAFE
AS $function$
    SELECT CASE
        WHEN yard IS NULL OR yard IN (0, -1) THEN true
        WHEN yard = -11 THEN coalesce(network_pool, 0) = 0
        WHEN yard = -22 THEN coalesce(network_pool, 0) > 0
        ELSE location_id = yard
    END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_yard_match(yard bigint, location_id bigint, network_pool integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_yard_match(yard bigint, location_id bigint, network_pool integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_yard_match(yard bigint, location_id bigint, network_pool integer) TO zelto_user;
