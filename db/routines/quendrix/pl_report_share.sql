-- after: 0002_users_and_roles
-- A part of a total as a fraction; a total of zero counts as 1, so that an empty group shows 0.
CREATE OR REPLACE FUNCTION quendrix.pl_report_share(part numeric, total numeric)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE PARALLEL SAFE
AS $function$
    SELECT coalesce(part, 0) / CASE WHEN coalesce(total, 0) = 0 THEN 1 ELSE total END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_share(part numeric, total numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_share(part numeric, total numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_share(part numeric, total numeric) TO zelto_user;
