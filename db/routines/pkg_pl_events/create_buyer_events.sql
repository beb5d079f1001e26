-- after: 0088_inventory_event_defaults
CREATE OR REPLACE FUNCTION pkg_pl_events.create_buyer_events(iinventory_id bigint)
 RETURNS integer
 LANGUAGE sql
AS $function$ SELECT pkg_pl_events.default_events(iinventory_id, 'BUYER') $function$;
REVOKE ALL ON FUNCTION pkg_pl_events.create_buyer_events(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_events.create_buyer_events(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_events.create_buyer_events(iinventory_id bigint) TO zelto_user;
