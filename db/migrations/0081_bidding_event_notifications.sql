-- The notification of a bidding event carries the event itself ("auction:seq:params"), so that
-- the bid server hands it on without reading it back; an event too large for a notification
-- sends the auction's id alone, and the server reads what it missed by number as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.write_event: its current text is db/routines/pkg_pl_bidding/write_event.sql
