-- A console ticket lasts twelve hours; a user disabled meanwhile must not open a bidding
-- console with one given out before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.check_ticket: its current text is db/routines/pkg_pl_bidding/check_ticket.sql
