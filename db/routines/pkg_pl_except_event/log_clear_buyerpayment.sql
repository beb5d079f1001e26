-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_clear_buyerpayment(iid numeric)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_except_event.write_event('CLEAR_BUYERPAYMENT', iid) $function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_clear_buyerpayment(iid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_clear_buyerpayment(iid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_clear_buyerpayment(iid numeric) TO zelto_user;
