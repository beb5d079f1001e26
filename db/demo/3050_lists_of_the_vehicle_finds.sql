-- Demo: the lists the vehicle finds offer. Title codes (15) of the login domain DEMO, each of a
-- title type of the buyer domain (21, from 0002); the places a title is sent to (31) of pool DEMO;
-- the vehicle types (35) of pool DEMO's domain short name. The pool's vehicles without a type or
-- a class get one, so that the finds by type and by class list what the vehicles hold.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT 15, 'DEMO', v.sdesc, t.id::text
FROM (VALUES
    ('FL Clear', 'Clear'),
    ('FL Salvage', 'Salvage'),
    ('FL Certificate Of Destruction', 'Certificate Of Destruction')
) AS v (sdesc, title_type)
JOIN qx_string t ON t.stringtype = 21 AND t.sdesc = v.title_type;

INSERT INTO qx_string (stringtype, skey, sdesc)
SELECT 31, p.code, v.sdesc
FROM (VALUES ('Buyer'), ('Vendor'), ('DMV')) AS v (sdesc)
CROSS JOIN pl_pool p
WHERE p.code = 'DEMO';

INSERT INTO qx_string (stringtype, skey, sdesc)
SELECT 35, upper(p.domain_shortname), v.sdesc
FROM (VALUES ('Automobile'), ('Truck'), ('Motorcycle')) AS v (sdesc)
CROSS JOIN pl_pool p
WHERE p.code = 'DEMO';

-- Every third vehicle a truck, the others automobiles; classes by the same turn.
UPDATE pl_inventory i
SET type = coalesce(i.type, CASE WHEN i.id % 3 = 0 THEN 'Truck' ELSE 'Automobile' END),
    class = coalesce(i.class, CASE WHEN i.id % 3 = 0 THEN 'Light Duty' ELSE 'Passenger' END)
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND (i.type IS NULL OR i.class IS NULL);
