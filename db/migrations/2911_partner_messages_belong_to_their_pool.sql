-- The partner web page's inbox (xml_fromweb) held every pool's incoming messages without a pool,
-- and every administrator's session read, rewrote, queued, deleted and inserted them: another
-- domain's administrator read a pool's incoming assignment, queued it (the queued row had no pool,
-- so every pool saw it) or planted one of his own. Each message now takes its pool on receipt from
-- the yard it names (pkg_brenlow.fromweb_pool), only that pool's administrators read it, and no
-- session writes the inbox: messages arrive by the operator's receiving page, and the package's
-- fromweb_proc (with its owner's rights) queues a message of the session's pool only, with its
-- pool. The queue of incoming messages shows a pool its own rows only; a row an administrator
-- adds by hand is his pool's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE xml_fromweb ADD COLUMN pool_id integer REFERENCES pl_pool (id);
CREATE INDEX xml_fromweb_pool_ix ON xml_fromweb (pool_id, id);
-- Routine pkg_brenlow.fromweb_pool: its current text is db/routines/pkg_brenlow/fromweb_pool.sql
-- Routine pkg_brenlow.fromweb_received: its current text is db/routines/pkg_brenlow/fromweb_received.sql
CREATE TRIGGER xml_fromweb_received BEFORE INSERT OR UPDATE OF data ON xml_fromweb
    FOR EACH ROW EXECUTE FUNCTION pkg_brenlow.fromweb_received();
UPDATE xml_fromweb SET data = data;

REVOKE ALL ON xml_fromweb FROM zelto_user, zelto_admin;
GRANT SELECT ON xml_fromweb TO zelto_admin;
SELECT public.restrict_to_pool('xml_fromweb', 'pool_id = (SELECT quendrix.session_pool_id())');
COMMENT ON TABLE xml_fromweb IS E'owner: pool\nThe partner web page''s messages as received, each of the pool whose yard it names (none: the operator''s alone); read by that pool''s administrators, written by no session.';

-- The queued messages: each pool its own; a row added by hand is the session's pool's.
DROP POLICY pool_rows ON pl_network_xml_in;
CREATE POLICY pool_rows ON pl_network_xml_in TO zelto_user, zelto_admin
    USING (pool_id = (SELECT quendrix.session_pool_id())) WITH CHECK (pool_id = (SELECT quendrix.session_pool_id()));
ALTER TABLE pl_network_xml_in ALTER COLUMN pool_id SET DEFAULT quendrix.session_pool_id();
UPDATE pl_network_xml_in q SET pool_id = w.pool_id FROM xml_fromweb w WHERE q.orgin_xml_in = w.id AND q.pool_id IS NULL;
