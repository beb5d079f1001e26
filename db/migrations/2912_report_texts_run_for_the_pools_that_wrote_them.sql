-- The report host looks a text up under the login domain (the pool's code), then under the pool's
-- domain short name, then under '*'. A pool whose short name is another pool's code (DEMOW's is
-- DEMO) ran the texts that pool's administrator stored under its code; and a session could change
-- its own pool's short name (or code), so another domain's administrator took a business's short
-- name, stored texts under it, switched back, and that business's pools ran them. The code and the
-- short name are the operator's now, like the domains; and a report text or stored export is
-- written by a session only under a key that its own pool alone looks up
-- (qx_string_key_is_sessions): a key several pools look up is the operator's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Routine quendrix.pool_names_unchanged: its current text is db/routines/quendrix/pool_names_unchanged.sql
CREATE TRIGGER pool_names_unchanged BEFORE UPDATE OF code, domain_shortname ON pl_pool
    FOR EACH ROW WHEN (current_user IN ('zelto_session_user', 'zelto_session_admin', 'zelto_user', 'zelto_admin'))
    EXECUTE FUNCTION pool_names_unchanged();
-- Routine quendrix.qx_string_key_is_sessions: its current text is db/routines/quendrix/qx_string_key_is_sessions.sql

COMMENT ON TABLE qx_string IS E'owner: none\nRead by every pool; a row keyed by its owner (a pool, its domain) is written by that owner only, judged by the key as it is looked up (trimmed, upper case); a pool''s code names that pool even where it is a domain''s short name; a report text or stored export only by the one pool that looks its key up; one of every pool (*, or a key naming no owner, or one several pools look up) by migrations only.';
