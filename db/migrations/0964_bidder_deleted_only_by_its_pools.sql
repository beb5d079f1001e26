-- Moving a bidder to the domain's "DELETED BUYERS" company takes a person every pool of the
-- buyer domain shares out of its company and makes it inactive. It was refused only while
-- vehicles named the bidder, and the refusal counted the vehicles of every pool: a clerk of a pool
-- sharing the demo pool's buyer domain moved away the bidder of the demo pool's receipts,
-- payments and registrations, and learnt how many vehicles the bidder bought there. Now, as for
-- the combines, the move is refused while a row of another pool names the bidder, naming that
-- pool; what is counted after that is the session pool's own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_move_bidder_to_deleted: its current text is db/routines/quendrix/pl_move_bidder_to_deleted.sql
