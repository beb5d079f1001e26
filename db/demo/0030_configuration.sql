-- Demo: the zones and tow routes of the demo pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_zone (pool_id, name, min_distance, max_distance, fee)
SELECT p.id, v.name, v.min_distance, v.max_distance, v.fee
FROM (VALUES ('Local', 0, 25, 45), ('County', 25, 60, 85), ('Region', 60, 150, 140)) AS v (name, min_distance, max_distance, fee)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_route (pool_id, name, tow_fee, preferred_driver)
SELECT p.id, v.name, v.tow_fee, v.preferred_driver
FROM (VALUES ('North Loop', 95, 'Ray Castillo'), ('Harbor Run', 120, 'Tom Becker')) AS v (name, tow_fee, preferred_driver)
JOIN pl_pool p ON p.code = 'DEMO';
