-- The default events of a vehicle: the members of its vendor company's event group, or of its
-- buyer's company's buyer event group, added to the vehicle's events in one call. Both run as
-- the caller, so the session's pool rows decide which vehicle, company and group they see.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS buyer_event_group_id integer;

CREATE SCHEMA pkg_pl_events;
GRANT USAGE ON SCHEMA pkg_pl_events TO zelto_user, zelto_admin;
-- Routine pkg_pl_events.add_group_events: its current text is db/routines/pkg_pl_events/add_group_events.sql
-- Routine pkg_pl_events.own_vehicle: its current text is db/routines/pkg_pl_events/own_vehicle.sql
-- Routine pkg_pl_events.default_events: its current text is db/routines/pkg_pl_events/default_events.sql
-- Routine pkg_pl_events.create_vendor_events: its current text is db/routines/pkg_pl_events/create_vendor_events.sql
-- Routine pkg_pl_events.create_buyer_events: its current text is db/routines/pkg_pl_events/create_buyer_events.sql
