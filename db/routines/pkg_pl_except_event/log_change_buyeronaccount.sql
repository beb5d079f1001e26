-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext character varying)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_except_event.write_event('CHANGE_BUYERONACCOUNT', iid, ifee_name => stext, inew => iamount) $function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext character varying) TO zelto_user;
