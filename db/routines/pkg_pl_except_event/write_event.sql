-- after: 0007_data_module_procedures
CREATE OR REPLACE FUNCTION pkg_pl_except_event.write_event(ievent_type character varying, iid numeric, iinventory_id numeric DEFAULT NULL::numeric, ifee_name character varying DEFAULT NULL::character varying, iold numeric DEFAULT NULL::numeric, inew numeric DEFAULT NULL::numeric, sfeerate character varying DEFAULT NULL::character varying, ireport_code character varying DEFAULT NULL::character varying, ireport_name character varying DEFAULT NULL::character varying, ireport_params character varying DEFAULT NULL::character varying)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT pkg_pl_except_event.names_own_row(ievent_type, iid, iinventory_id) THEN
        RAISE EXCEPTION 'Event % names no row of this pool: it is not recorded.', ievent_type
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    INSERT INTO quendrix.pl_exception_event
        (event_type, object_id, inventory_id, fee_name, old_value, new_value, fee_rate,
         report_code, report_name, report_params, user_id, pool_id)
    VALUES (ievent_type, iid, iinventory_id, left(ifee_name, 100), iold, inew, left(sfeerate, 50),
            left(ireport_code, 50), left(ireport_name, 50), left(ireport_params, 50),
            quendrix.session_user_id(), quendrix.session_pool_id());
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.write_event(ievent_type character varying, iid numeric, iinventory_id numeric, ifee_name character varying, iold numeric, inew numeric, sfeerate character varying, ireport_code character varying, ireport_name character varying, ireport_params character varying) FROM PUBLIC;
