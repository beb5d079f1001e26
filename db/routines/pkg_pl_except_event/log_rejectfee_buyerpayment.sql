-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.log_rejectfee_buyerpayment(iid numeric, iinventory_id numeric, sfeerate character varying)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_except_event.write_event('REJECTFEE_BUYERPAYMENT', iid,
                                           iinventory_id => iinventory_id, sfeerate => sfeerate)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.log_rejectfee_buyerpayment(iid numeric, iinventory_id numeric, sfeerate character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_rejectfee_buyerpayment(iid numeric, iinventory_id numeric, sfeerate character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_except_event.log_rejectfee_buyerpayment(iid numeric, iinventory_id numeric, sfeerate character varying) TO zelto_user;
