-- Outgoing partner messages (pl_network_xml_out) and queued field updates (pl_network_updates)
-- were a pool's through their vehicle only: a row without one was read, rewritten, sent and
-- deleted by every pool's administrators. Each row now carries its pool: the vehicle's where it
-- names one, else the pool of the incoming message it answers, else the session's that adds it.
-- Only that pool's sessions see or write it; a row still without a pool is the operator's alone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_network_xml_out ADD COLUMN pool_id integer REFERENCES pl_pool (id);
ALTER TABLE pl_network_updates ADD COLUMN pool_id integer REFERENCES pl_pool (id);
UPDATE pl_network_xml_out o SET pool_id = i.pool_id FROM pl_inventory i WHERE i.id = o.inventory_id;
UPDATE pl_network_xml_out o SET pool_id = x.pool_id
FROM pl_network_xml_in x WHERE o.pool_id IS NULL AND x.id = o.xml_in_id;
UPDATE pl_network_updates u SET pool_id = i.pool_id FROM pl_inventory i WHERE i.id = u.iid;
ALTER TABLE pl_network_xml_out ALTER COLUMN pool_id SET DEFAULT quendrix.session_pool_id();
ALTER TABLE pl_network_updates ALTER COLUMN pool_id SET DEFAULT quendrix.session_pool_id();
CREATE INDEX pl_network_xml_out_pool_ix ON pl_network_xml_out (pool_id, id);
CREATE INDEX pl_network_updates_pool_ix ON pl_network_updates (pool_id, id);

-- A vehicle a row names is one the session sees, so of its own pool as well.
DROP POLICY pool_rows ON pl_network_xml_out;
CREATE POLICY pool_rows ON pl_network_xml_out TO zelto_user, zelto_admin
    USING (pool_id = (SELECT quendrix.session_pool_id()))
    WITH CHECK (pool_id = (SELECT quendrix.session_pool_id())
                AND (inventory_id IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)));
DROP POLICY pool_rows ON pl_network_updates;
CREATE POLICY pool_rows ON pl_network_updates TO zelto_user, zelto_admin
    USING (pool_id = (SELECT quendrix.session_pool_id()))
    WITH CHECK (pool_id = (SELECT quendrix.session_pool_id())
                AND (iid IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = iid)));
