-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_unclose_car(iid numeric)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_except_event.write_event('UNCLOSE_CAR', iid) $function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_unclose_car(iid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_unclose_car(iid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_unclose_car(iid numeric) TO zelto_user;
