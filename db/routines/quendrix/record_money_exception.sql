-- after: 0001_base
-- One exceptional event about money changed where only the administrator tier may change it,
-- in the session's name.
CREATE OR REPLACE FUNCTION quendrix.record_money_exception(ievent character varying, iobject numeric, iinventory numeric, iname character varying, iold numeric, inew numeric)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    INSERT INTO quendrix.pl_exception_event (event_type, object_id, inventory_id, fee_name, old_value, new_value,
                                             user_id, pool_id)
    VALUES (ievent, iobject, iinventory, left(iname, 100), iold, inew, quendrix.session_user_id(),
            quendrix.session_pool_id())
$function$;
REVOKE ALL ON FUNCTION quendrix.record_money_exception(ievent character varying, iobject numeric, iinventory numeric, iname character varying, iold numeric, inew numeric) FROM PUBLIC;
