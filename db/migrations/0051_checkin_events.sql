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
-- Routine quendrix.pl_inventory_checkin_events: its current text is db/routines/quendrix/pl_inventory_checkin_events.sql
-- Routine quendrix.usp_pl_addcar_to_sale_line: its current text is db/routines/quendrix/usp_pl_addcar_to_sale_line.sql
