-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_removecar_oa_buyerpayment(iid numeric, iinventory_id numeric)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_except_event.write_event('REMOVECAR_OA_BUYERPAYMENT', iid,
                                           iinventory_id => iinventory_id)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_removecar_oa_buyerpayment(iid numeric, iinventory_id numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_removecar_oa_buyerpayment(iid numeric, iinventory_id numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_removecar_oa_buyerpayment(iid numeric, iinventory_id numeric) TO zelto_user;
