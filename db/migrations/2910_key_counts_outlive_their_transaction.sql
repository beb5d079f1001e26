-- The cap on the keys a session draws (draw_key) counted them in a table, inside the statement's
-- transaction: a statement that drew past the cap failed and its count went with it, while the
-- sequence's values stayed spent, so a session spent 10,000 keys a statement for as long as it
-- liked. Keys are now counted where a rollback does not reach: in a sequence of the session's
-- backend (in the schema key_counts, made by register_session), checked before each draw. A key
-- drawn in a transaction that rolled back stays counted; the keys the session's inserts used (in
-- app_key_drawer, with the insert) come off. So a session spends at most the cap, whatever its
-- statements do.
--
-- A session draws the keys of a sequence only when its role inserts into the sequence's table:
-- the administrators' tables (users, their access rows, roles, sub-roles, rights) are no clerk's,
-- and the pools, domains and applications are added by the operator alone.
--
-- The rights and access rows become 64-bit like every other key. The users and roles (with the
-- sub-roles, from one sequence) keep 32-bit ids, which are the session's identity in every row
-- policy; what the sessions of a pool spend of those two sequences (drawn, or given to their
-- inserts, kept or rolled back) is counted per pool where a rollback does not reach either
-- (key_counts.pool_ID), at most 10,000 keys in the pool's life: no pool can bring them to the
-- end of their range, and the operator gives a pool more by resetting its count.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA key_counts;
COMMENT ON SCHEMA key_counts IS 'Counts of keys spent that a rollback does not undo: one sequence per session backend (backend_PID_STARTED, see key_count_of) and per pool (pool_ID); no session holds a right on them.';
REVOKE ALL ON SCHEMA key_counts FROM PUBLIC;

-- The keys of each session its inserts used; what it drew is its backend's count.
DELETE FROM app_key_drawer;
ALTER TABLE app_key_drawer RENAME COLUMN held TO used;
COMMENT ON TABLE app_key_drawer IS 'owner: server
How many of the keys each session drew (draw_key, counted in its sequence of key_counts) its inserts have used.';

-- The sequences whose keys a pool spends from a budget of its life.
ALTER TABLE app_key_sequence ADD COLUMN counted_per_pool boolean NOT NULL DEFAULT false;
UPDATE app_key_sequence SET counted_per_pool = true WHERE seq IN ('seq_app_users'::regclass, 'seq_app_roles'::regclass);

-- No session adds a pool, a domain or an application.
REVOKE INSERT ON pl_pool, pl_domain, apps FROM zelto_user, zelto_admin;

-- Routine public.widen_to_bigint: its current text is db/routines/public/widen_to_bigint.sql
SELECT public.widen_to_bigint(ARRAY['app_access.id', 'app_security.id']);

-- Routine quendrix.pool_key_count_made: its current text is db/routines/quendrix/pool_key_count_made.sql
CREATE TRIGGER pl_pool_key_count AFTER INSERT ON pl_pool FOR EACH ROW EXECUTE FUNCTION pool_key_count_made();
DO $$
DECLARE
    p record;
    s record;
BEGIN
    FOR p IN SELECT id FROM pl_pool LOOP
        EXECUTE format('CREATE SEQUENCE IF NOT EXISTS key_counts.%I AS bigint MINVALUE 0 START 0', 'pool_' || p.id);
    END LOOP;
    -- The sessions signed in now keep drawing: each gets its count, with what it holds unused.
    FOR s IN SELECT quendrix.key_count_of(i.pid, i.backend_start) AS counter,
                    (SELECT count(*) FROM app_drawn_key k WHERE k.pid = i.pid AND k.backend_start = i.backend_start) AS held
             FROM app_session_identity i LOOP
        EXECUTE format('CREATE SEQUENCE IF NOT EXISTS key_counts.%I AS bigint MINVALUE 0 START 0', s.counter);
        PERFORM setval(format('key_counts.%I', s.counter)::regclass, s.held, true);
    END LOOP;
END
$$;
