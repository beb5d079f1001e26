-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_report_run(ireport_code character varying, ireport_name character varying, ireport_params character varying)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_except_event.write_event('REPORT_RUN', NULL, ireport_code => ireport_code,
                                           ireport_name => ireport_name,
                                           ireport_params => ireport_params)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_report_run(ireport_code character varying, ireport_name character varying, ireport_params character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_report_run(ireport_code character varying, ireport_name character varying, ireport_params character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_report_run(ireport_code character varying, ireport_name character varying, ireport_params character varying) TO zelto_user;
