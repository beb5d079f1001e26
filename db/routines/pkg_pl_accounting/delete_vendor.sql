-- after: 0087_vendor_accounting_periods
CREATE OR REPLACE FUNCTION pkg_pl_accounting.delete_vendor(ivendorid bigint, ipoolid integer, iperioddate timestamp without time zone, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_accounting.period_action(false, 'VENDOR', ivendorid, ipoolid, iperioddate) $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.delete_vendor(ivendorid bigint, ipoolid integer, iperioddate timestamp without time zone, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_accounting.delete_vendor(ivendorid bigint, ipoolid integer, iperioddate timestamp without time zone, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_accounting.delete_vendor(ivendorid bigint, ipoolid integer, iperioddate timestamp without time zone, OUT oresult character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_accounting.delete_vendor(ivendorid bigint, ipoolid integer, iperioddate timestamp without time zone, OUT oresult character varying) TO zelto_user;
