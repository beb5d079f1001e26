-- Demo: the tracker import of pool DEMO reads the files of db/demo/tracker/: fields separated by
-- "|", the file columns written to these vehicle columns in order (the INV# column left out), and
-- added vehicles given the first office and representative of the vendor "SMI".
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value)
SELECT 'ZELTO', '*', 'DEMO', NULL, v.name, v.value
FROM (VALUES
    ('TRACKER_SEPARATOR', '|'),
    ('TRACKER_INVENTORYOUT', 'CLAIM_NUM,VIN,YEAR,MAKE,MODEL,COLOR,,OWNER_NAME'),
    ('TRACKER_FILINGID', (SELECT min(o.id)::text FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                          WHERE c.code = 'SMI' AND c.is_vendor = 1 AND o.type = 1)),
    ('TRACKER_ADJUSTERID', (SELECT min(o.id)::text FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                            WHERE c.code = 'SMI' AND c.is_vendor = 1 AND o.type = 3))
) AS v (name, value)
WHERE NOT EXISTS (SELECT 1 FROM app_user_settings s WHERE s.value_name = v.name AND s.domain_name = 'DEMO' AND s.user_name = '*');
