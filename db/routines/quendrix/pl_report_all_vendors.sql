-- after: 0002_users_and_roles
-- ---- Tow calls of all vendors
-- Whether a report's predicate is the dialog's "All Vendors" form (every vendor office of a
-- domain). Lists of things that may have no vendor (a tow call) keep those under all vendors.
CREATE OR REPLACE FUNCTION quendrix.pl_report_all_vendors(predicate text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog'
AS $function$
    SELECT coalesce(predicate ~ '^select id from pl_orgbox where type=1 and company_id in \(select id from pl_company where domain_id=(-?\d+) and is_vendor=1\) ?$', false)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_all_vendors(predicate text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_all_vendors(predicate text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_all_vendors(predicate text) TO zelto_user;
