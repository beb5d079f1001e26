-- Demo: each vehicle's body and engine as its make and model have them. The partner files'
-- demo gave them by stock number, so the panel under a list showed a 2017 Accord with a 5.0L V8
-- and an F-150 as a two-door with a four-cylinder. Vehicles with neither stay without.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory i
SET body_type = s.body_type, engine = s.engine
FROM (VALUES
    ('CHEVROLET', 'MALIBU', '4D', '1.5L I4'),
    ('CHEVROLET', 'CRUZE', '4D', '1.4L I4'),
    ('CHEVROLET', 'SILVERADO', 'PK', '5.3L V8'),
    ('CHEVROLET', 'TAHOE', 'UT', '5.3L V8'),
    ('DODGE', 'RAM 1500', 'PK', '5.7L V8'),
    ('RAM', '1500', 'PK', '5.7L V8'),
    ('FORD', 'F-150', 'PK', '3.5L V6'),
    ('FORD', 'F150', 'PK', '3.5L V6'),
    ('FORD', 'FOCUS', '4D', '2.0L I4'),
    ('FORD', 'FUSION', '4D', '2.5L I4'),
    ('FORD', 'ESCAPE', 'UT', '1.5L I4'),
    ('FORD', 'EXPLORER', 'UT', '3.5L V6'),
    ('FORD', 'MUSTANG', '2D', '5.0L V8'),
    ('HONDA', 'ACCORD', '4D', '2.4L I4'),
    ('HONDA', 'CIVIC', '4D', '2.0L I4'),
    ('HONDA', 'CR-V', 'UT', '1.5L I4'),
    ('HYUNDAI', 'ELANTRA', '4D', '2.0L I4'),
    ('HYUNDAI', 'SONATA', '4D', '2.4L I4'),
    ('HYUNDAI', 'TUCSON', 'UT', '2.0L I4'),
    ('JEEP', 'CHEROKEE', 'UT', '2.4L I4'),
    ('JEEP', 'GRAND CHEROKEE', 'UT', '3.6L V6'),
    ('KIA', 'SORENTO', 'UT', '2.4L I4'),
    ('KIA', 'SPORTAGE', 'UT', '2.4L I4'),
    ('KIA', 'FORTE', '4D', '2.0L I4'),
    ('MAZDA', 'CX-5', 'UT', '2.5L I4'),
    ('MAZDA', 'MAZDA3', '4D', '2.5L I4'),
    ('NISSAN', 'ALTIMA', '4D', '2.5L I4'),
    ('NISSAN', 'SENTRA', '4D', '1.8L I4'),
    ('NISSAN', 'PATHFINDER', 'UT', '3.5L V6'),
    ('TOYOTA', 'CAMRY', '4D', '2.5L I4'),
    ('TOYOTA', 'COROLLA', '4D', '1.8L I4'),
    ('TOYOTA', 'PRIUS', '4D', '1.8L I4'),
    ('TOYOTA', 'RAV4', 'UT', '2.5L I4'),
    ('TOYOTA', 'HIGHLANDER', 'UT', '3.5L V6'),
    ('VOLKSWAGEN', 'JETTA', '4D', '1.4L I4')
) AS s (make, model, body_type, engine)
WHERE upper(i.make) = s.make AND upper(i.model) = s.model
  AND (i.body_type IS NOT NULL OR i.engine IS NOT NULL);
