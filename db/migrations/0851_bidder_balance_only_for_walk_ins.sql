-- A bidder keeps a balance and a limit of its own only in the public-buyers company (the walk-in
-- bidders); a dealer's bidder is paid for through its company's account, so the bidder editor
-- shows such a bidder's balance without letting it change. The sessions' functions now refuse
-- the change as well, after the check that the bidder is the session's to reach. Receipts keep
-- moving any bidder's balance through their own routines.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_require_public_bidder: its current text is db/routines/quendrix/pl_require_public_bidder.sql
-- Routine quendrix.pl_bidder_change_on_account: its current text is db/routines/quendrix/pl_bidder_change_on_account.sql
-- Routine quendrix.pl_bidder_set_credit_limit: its current text is db/routines/quendrix/pl_bidder_set_credit_limit.sql
