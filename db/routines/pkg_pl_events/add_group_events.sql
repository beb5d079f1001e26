-- after: 0088_inventory_event_defaults
-- Adds the members of the group (of the vehicle's pool and of that kind) that the vehicle does
-- not hold yet; a member marked finished is added finished. Returns how many were added.
CREATE OR REPLACE FUNCTION pkg_pl_events.add_group_events(iinventory_id bigint, igroup_id bigint, ikind text)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    added integer;
BEGIN
    INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested, date_finished)
    SELECT iinventory_id, d.event_id, sysdate(), CASE WHEN coalesce(d.finished, 0) <> 0 THEN sysdate() END
    FROM pl_event_group_detail d
    JOIN pl_event_group g ON g.id = d.group_id
    JOIN pl_inventory i ON i.id = iinventory_id AND i.pool_id = g.pool_id
    WHERE g.id = igroup_id AND upper(g.type) = ikind
      AND NOT EXISTS (SELECT 1 FROM pl_inventory_event e WHERE e.inventory_id = iinventory_id AND e.event_id = d.event_id)
    ORDER BY d.id;
    GET DIAGNOSTICS added = ROW_COUNT;
    RETURN added;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_events.add_group_events(iinventory_id bigint, igroup_id bigint, ikind text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_events.add_group_events(iinventory_id bigint, igroup_id bigint, ikind text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_events.add_group_events(iinventory_id bigint, igroup_id bigint, ikind text) TO zelto_user;
