-- Vendor and buyer events of a vehicle, and the one call by which check-in records the events
-- its user ticked: all of them or none, only on a vehicle of the session's pool, only events of
-- the catalogue (qx_string type 42).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_inventory_event;
CREATE TABLE pl_inventory_event (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_event'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    event_id integer,
    date_requested timestamp,
    date_finished timestamp,
    amount_manual numeric(12, 2),
    comments varchar(1024)
);
CREATE INDEX pl_inventory_event_inventory_ix ON pl_inventory_event (inventory_id);
SELECT public.restrict_to_pool('pl_inventory_event',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');
SELECT public.declare_owner('pl_inventory_event', 'pool');

-- The ids are comma lists of catalogue ids ("" for none). Runs as the caller, so the pool rows
-- of the session decide which vehicle it may touch.
CREATE FUNCTION pl_inventory_checkin_events(iinventory_id integer, iopen_events text, ifinished_events text)
RETURNS integer
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    open_ids integer[];
    finished_ids integer[];
    unknown integer;
    added integer := 0;
    n integer;
BEGIN
    IF coalesce(iopen_events, '') !~ '^\s*(\d+\s*(,\s*\d+\s*)*)?$'
       OR coalesce(ifinished_events, '') !~ '^\s*(\d+\s*(,\s*\d+\s*)*)?$' THEN
        RAISE EXCEPTION 'Event lists must be comma lists of event ids' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    open_ids := coalesce(string_to_array(regexp_replace(coalesce(iopen_events, ''), '\s', '', 'g'), ',')::integer[], '{}');
    finished_ids := coalesce(string_to_array(regexp_replace(coalesce(ifinished_events, ''), '\s', '', 'g'), ',')::integer[], '{}');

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
$$;
REVOKE ALL ON FUNCTION pl_inventory_checkin_events(integer, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_inventory_checkin_events(integer, text, text) TO zelto_user, zelto_admin;

-- Adds a vehicle of the session's pool to a sale line of an auction of the pool at a run
-- number ('' for the end of the line). The refusal comes back in error_message, empty when
-- the vehicle was added.
CREATE FUNCTION usp_pl_addcar_to_sale_line(iinventory_id integer, iauction_id integer, isale_line_id integer,
                                           irun_number text, OUT error_message text, OUT run_number text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    pool integer := quendrix.session_pool_id();
    run text := nullif(trim(coalesce(irun_number, '')), '');
BEGIN
    error_message := '';
    PERFORM 1 FROM pl_inventory i WHERE i.id = iinventory_id AND (pool IS NULL OR i.pool_id = pool);
    IF NOT FOUND THEN
        error_message := format('Vehicle %s is not a vehicle of this pool', iinventory_id);
        RETURN;
    END IF;
    PERFORM 1 FROM pl_auction a JOIN pl_sale_line l ON l.pool_id = a.pool_id
    WHERE a.id = iauction_id AND l.id = isale_line_id AND (pool IS NULL OR a.pool_id = pool);
    IF NOT FOUND THEN
        error_message := 'The auction or sale line is not one of this pool';
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id AND ai.inventory_id = iinventory_id) THEN
        error_message := 'The vehicle is in this auction already';
        RETURN;
    END IF;
    IF run IS NULL THEN
        SELECT coalesce(max(nullif(regexp_replace(ai.run_number, '\D', '', 'g'), '')::integer), 0) + 1
        INTO run FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id;
    ELSIF length(run) > 6 THEN
        error_message := format('Run #%s is too long', run);
        RETURN;
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id AND ai.run_number = run) THEN
        error_message := format('Run #%s is taken', run);
        RETURN;
    END IF;
    INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number, entered_date)
    VALUES (iauction_id, iinventory_id, isale_line_id, run, sysdate());
    UPDATE pl_inventory SET auction_id = iauction_id WHERE id = iinventory_id;
    run_number := run;
END
$$;
REVOKE ALL ON FUNCTION usp_pl_addcar_to_sale_line(integer, integer, integer, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_addcar_to_sale_line(integer, integer, integer, text) TO zelto_user, zelto_admin;
