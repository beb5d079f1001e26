-- The demo's partner messages name a partner stock number no demo vehicle carries yet: they are
-- the demo pool's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE copart_xml_in SET pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')
WHERE pool_id IS NULL AND carid = 'AIMS-0001';
