-- Demo: the damage phrases of the car editor, the photo counts of its auto-set buttons and the
-- file-store index of the demo photos.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_partslist (stringtype, stext) VALUES
    (1, 'Bumper Front'), (1, 'Bumper Rear'), (1, 'Hood'), (1, 'Fender Left Front'), (1, 'Fender Right Front'),
    (1, 'Door Left Front'), (1, 'Door Right Front'), (1, 'Quarter Panel Left'), (1, 'Quarter Panel Right'),
    (1, 'Windshield'), (1, 'Radiator Support'), (1, 'hl=Headlight Left'), (1, 'hr=Headlight Right'),
    (1, 'tl=Tail Light Left'), (1, 'tr=Tail Light Right'),
    (2, 'Battery'), (2, 'Catalytic Converter'), (2, 'Radio'), (2, 'Wheels'), (2, 'Tires'), (2, 'Seats'),
    (2, 'ab=Airbags'), (2, 'kf=Key Fob'),
    (3, 'Runs and drives'), (3, 'Does not start'), (3, 'Keys in office'), (3, 'Flood line at dash'),
    (3, 'nk=No keys'), (3, 'ow=Owner wants personal items back');

UPDATE pl_pool SET img_photos_x = 6, img_photos_y = 8, img_photos_z = 12 WHERE code = 'DEMO';

-- The photos scripts/run puts into the file store for stock 1002.
INSERT INTO s3file (object_type, object_id, pool_id, filename, filecategory)
SELECT 'CARPHOTOS', i.id, i.pool_id, 'picture' || n || '.jpg', 'PHOTO'
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id, generate_series(1, 6) AS n
WHERE p.code = 'DEMO' AND i.ctrl_num = 1002
ON CONFLICT DO NOTHING;
