-- after: 0002_users_and_roles
-- The ids are comma lists of catalogue ids ("" for none). Runs as the caller, so the pool rows
-- of the session decide which vehicle it may touch.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_checkin_events(iinventory_id bigint, iopen_events text, ifinished_events text)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    open_ids bigint[];
    finished_ids bigint[];
    unknown integer;
    added integer := 0;
    n integer;
BEGIN
    IF coalesce(iopen_events, '') !~ '^\s*(\d+\s*(,\s*\d+\s*)*)?$'
       OR coalesce(ifinished_events, '') !~ '^\s*(\d+\s*(,\s*\d+\s*)*)?$' THEN
        RAISE EXCEPTION 'Event lists must be comma lists of event ids' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    open_ids := coalesce(string_to_array(regexp_replace(coalesce(iopen_events, ''), '\s', '', 'g'), ',')::bigint[], '{}');
    finished_ids := coalesce(string_to_array(regexp_replace(coalesce(ifinished_events, ''), '\s', '', 'g'), ',')::bigint[], '{}');

    PERFORM 1 FROM pl_inventory i WHERE i.id = iinventory_id
        AND (quendrix.session_pool_id() IS NULL OR i.pool_id = quendrix.session_pool_id());
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool', iinventory_id USING ERRCODE = 'insufficient_privilege';
    END IF;

    SELECT e INTO unknown FROM unnest(open_ids || finished_ids) AS e
    WHERE NOT EXISTS (SELECT 1 FROM qx_string s WHERE s.id = e AND s.stringtype = 42)
    LIMIT 1;
    IF unknown IS NOT NULL THEN
        RAISE EXCEPTION 'Event % is not in the event list', unknown USING ERRCODE = 'invalid_parameter_value';
    END IF;

    INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested)
    SELECT iinventory_id, e, sysdate() FROM unnest(open_ids) AS e;
    GET DIAGNOSTICS n = ROW_COUNT;
    added := added + n;
    INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested, date_finished)
    SELECT iinventory_id, e, sysdate(), sysdate() FROM unnest(finished_ids) AS e;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN added + n;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_checkin_events(iinventory_id bigint, iopen_events text, ifinished_events text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_checkin_events(iinventory_id bigint, iopen_events text, ifinished_events text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_checkin_events(iinventory_id bigint, iopen_events text, ifinished_events text) TO zelto_user;
