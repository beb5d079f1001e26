-- A web login's new password is read by the clerk who resets it (the desk gives it to the
-- bidder, who must change it at the first login), so every reset is recorded: who reset which
-- login, from which pool. A login of a domain the session's pool does not work with stays out
-- of reach, as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_reset_login_password: its current text is db/routines/quendrix/pl_reset_login_password.sql
