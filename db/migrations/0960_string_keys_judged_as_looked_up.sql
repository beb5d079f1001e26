-- The write check of the string table judged a row's key as typed, while the client looks keys
-- up trimmed and in upper case: a row keyed 'DEMO ' or ' *' named no pool to the check, so any
-- session could write it, and the demo pool's report runner then read it as its own (or every
-- pool's). The key is now judged as it is looked up: blanks at either end left out, upper case.
--
-- The pools of one business share their domains and usually their domain's short name, which
-- may be the code of one of them (DEMO and DEMOW both have the short name DEMO). A key that
-- equals a pool's code names that pool, never the domain: another pool of the domain cannot
-- write the texts a pool looks up first. A key that is neither a pool's code nor a domain's
-- short name (nor one of the numbered owners below) names no owner and is read by every pool,
-- as the field list a user may set for many vehicles (type 27): like '*', such rows come from
-- the migrations and no session writes them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.qx_string_key_as_looked_up: its current text is db/routines/quendrix/qx_string_key_as_looked_up.sql
-- Routine quendrix.qx_string_key_is_sessions: its current text is db/routines/quendrix/qx_string_key_is_sessions.sql

COMMENT ON TABLE qx_string IS E'owner: none\nRead by every pool; a row keyed by its owner (a pool, its domain) is written by that owner only, judged by the key as it is looked up (trimmed, upper case); a pool''s code names that pool even where it is a domain''s short name; one of every pool (*, or a key naming no owner) by migrations only.';
