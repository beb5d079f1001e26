-- Demo: the car editor's announcements (41) and causes of loss (52) of the demo pools, and the
-- buyback programs the demo pool offers.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT v.stringtype, p.code, v.sdesc, v.svalue
FROM (VALUES
    (41, 'Airbags Deployed', 'AIRBAGS DEPLOYED.'),
    (41, 'Flood Vehicle', 'FLOOD VEHICLE - SOLD AS IS.'),
    (41, 'No Keys', 'NO KEYS AVAILABLE.'),
    (41, 'Odometer Not Actual', 'ODOMETER READING IS NOT THE ACTUAL MILEAGE.'),
    (52, 'Collision', NULL),
    (52, 'Flood', NULL),
    (52, 'Fire', NULL),
    (52, 'Theft', NULL)
) AS v (stringtype, sdesc, svalue)
CROSS JOIN pl_pool p
WHERE p.code IN ('DEMO', 'DEMOW')
  AND NOT EXISTS (SELECT 1 FROM qx_string q
                  WHERE q.stringtype = v.stringtype AND q.skey = p.code AND q.sdesc = v.sdesc);

UPDATE pl_pool SET buyback_programs = '5,10,15' WHERE code = 'DEMO' AND buyback_programs IS NULL;
