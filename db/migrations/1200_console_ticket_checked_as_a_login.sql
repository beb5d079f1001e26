-- A console ticket opened a console for its user as long as he was enabled, also from an address
-- a login filter made since refuses and after his access to the application was taken away. The
-- check now takes the console's address; the one without it goes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP FUNCTION IF EXISTS pkg_pl_bidding.check_ticket(character varying, character varying, character varying);
-- Routine pkg_pl_bidding.check_ticket: its current text is db/routines/pkg_pl_bidding/check_ticket.sql
