-- The pools' lists and texts in qx_string (comment and event presets, title and licence types,
-- window lists, report texts and the stored exports the application server runs in the pool's
-- sessions) are read by every pool, as before, but a row that names its owner is written only by
-- a session of that owner: a row keyed by a pool's code or by its domain's short name by a pool
-- with that code or short name, a title or licence type (21, 22) by a pool of its buyer domain,
-- a pool's state packages and owner forms (51, 53) by that pool. An administrator of another pool
-- could otherwise rewrite the report or export another pool's clerks run, or empty its lists.
-- The rows of every pool ('*': the report texts, global events, map addresses) come from the
-- migrations and are written by no session: a report text runs in every pool's sessions with
-- their rights, and the configuration window already refuses to edit global rows. A licence
-- type's colour (23) and an export's name (29), keyed by that row's id, go with that row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.qx_string_key_is_sessions: its current text is db/routines/quendrix/qx_string_key_is_sessions.sql

ALTER TABLE qx_string ENABLE ROW LEVEL SECURITY;
CREATE POLICY strings_read ON qx_string FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY strings_added ON qx_string FOR INSERT TO zelto_user, zelto_admin
    WITH CHECK (qx_string_key_is_sessions(stringtype, skey));
CREATE POLICY strings_changed ON qx_string FOR UPDATE TO zelto_user, zelto_admin
    USING (qx_string_key_is_sessions(stringtype, skey)) WITH CHECK (qx_string_key_is_sessions(stringtype, skey));
CREATE POLICY strings_removed ON qx_string FOR DELETE TO zelto_user, zelto_admin
    USING (qx_string_key_is_sessions(stringtype, skey));

COMMENT ON TABLE qx_string IS E'owner: none\nRead by every pool; a row keyed by its owner (a pool, its domain) is written by that owner only, one of every pool (*) by migrations only.';
