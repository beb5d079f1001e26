-- The DPV process: a sold vehicle whose DPV price the pool pays its vendor is moved into a second
-- step, a new vehicle of the pool (stock number "100" followed by the first one's) that the
-- pool's DPV representative and office hold, linked both ways through dpv_original_id and
-- dpv_new_id. The pool-wide run takes every vehicle ready to pay with a price; the forced run
-- one sold vehicle with a price; Un-DPV takes a second step back while it has nothing of its own.
--
-- Who may run it is decided here, not by the client: the session must hold the DPV right (the
-- pool's DPV users by exact login name, or a role whose security rules do not hide the right),
-- and a run needs the pool's DPV password checked by the server for this very session a short
-- while before. The server's password check leaves that mark; a run uses it up. The two runs
-- work with the owner's rights (the sessions cannot call their helpers), so they keep to the
-- session's pool themselves.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_dpv_user_listed: its current text is db/routines/quendrix/pl_dpv_user_listed.sql
-- Routine quendrix.pl_session_dpv_right: its current text is db/routines/quendrix/pl_session_dpv_right.sql

-- The mark of a DPV password the server found right for a session's backend.
CREATE TABLE app_dpv_grant (
    pid integer PRIMARY KEY,
    backend_start timestamptz NOT NULL,
    granted_at timestamptz NOT NULL DEFAULT now()
);
REVOKE ALL ON app_dpv_grant FROM PUBLIC, zelto_user, zelto_admin;
SELECT public.declare_owner('app_dpv_grant', 'server');
-- Routine quendrix.pl_grant_dpv_run: its current text is db/routines/quendrix/pl_grant_dpv_run.sql
-- Routine quendrix.pl_dpv_take_grant: its current text is db/routines/quendrix/pl_dpv_take_grant.sql
-- Routine quendrix.pl_dpv_make_second_step: its current text is db/routines/quendrix/pl_dpv_make_second_step.sql
-- Routine quendrix.pl_execute_dpv: its current text is db/routines/quendrix/pl_execute_dpv.sql
-- Routine quendrix.pl_execute_forced_dpv: its current text is db/routines/quendrix/pl_execute_forced_dpv.sql
-- Routine quendrix.pl_undpv_inventory: its current text is db/routines/quendrix/pl_undpv_inventory.sql
