-- Tills are closed and accepted only through the server's two steps, which check the right, the
-- pool and the till's state; a session may still correct the date of an accepted till. The
-- deficits view gains the flags, results and buyer fees of the Deficits tab and lists only the
-- vehicles whose money is not settled, besides the network sales it listed before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Tills

-- The state moves forward only: open, closed, accepted. A session's own statement may change
-- nothing but the date of a till already accepted (to another date, never back to none).
REVOKE UPDATE, DELETE ON pl_till FROM zelto_user, zelto_admin;
GRANT UPDATE (accepted_date) ON pl_till TO zelto_user, zelto_admin;
-- Routine quendrix.pl_till_forward_only: its current text is db/routines/quendrix/pl_till_forward_only.sql
CREATE TRIGGER pl_till_forward_only BEFORE UPDATE ON pl_till
    FOR EACH ROW EXECUTE FUNCTION pl_till_forward_only();

CREATE SCHEMA IF NOT EXISTS pkg_pl_till;
GRANT USAGE ON SCHEMA pkg_pl_till TO zelto_user, zelto_admin;
-- Routine pkg_pl_till.till_step: its current text is db/routines/pkg_pl_till/till_step.sql
-- Routine pkg_pl_till.close_till: its current text is db/routines/pkg_pl_till/close_till.sql
-- Routine pkg_pl_till.accept_till: its current text is db/routines/pkg_pl_till/accept_till.sql
-- View quendrix.v_pl_deficit: its current text is db/routines/quendrix/v_pl_deficit.sql
