-- The bid server writes the bidders' logins and logouts of the logging history a batch at a time
-- (all those of the last tenth of a second): when a whole sale's bidders come back at once, a
-- call and a commit for each would keep its database connections from the rest of their work.
-- A batch is one statement and so of one moment: the server sends a bidder's second note (a logout
-- and his login again) in the next batch.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.note_bidder_logins: its current text is db/routines/pkg_pl_bidding/note_bidder_logins.sql
