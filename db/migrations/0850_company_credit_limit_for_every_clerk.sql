-- A buyer company's credit limit is set by every user who edits the company; only a bidder's
-- own limit (kept for walk-in bidders) stays with privileged users. Both still change only for
-- holders of the session's domains, with the history row naming the old and the new limit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_set_credit_limit: its current text is db/routines/quendrix/pl_set_credit_limit.sql
