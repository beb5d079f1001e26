-- Demo: the scanned papers of the stored vehicles on the Tow Inventory tab, as the file store
-- indexes them (scripts/run puts the files of db/demo/documents/stored/<claim number>/ into the
-- store under these names): tow receipts, the police-held vehicle's registration, the notice of
-- abandonment of the vehicle whose lien started and the release of the one moved off the yard.
-- A claim's first vehicle has them (a repossession copies a vehicle with its claim). The vehicle
-- with a balance has none, so "Items have NO Scanned Document..." lists it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO s3file (object_type, object_id, pool_id, filename, filecategory, filesize)
SELECT 'CARPHOTOS', i.id, i.pool_id, i.id || '_' || v.kind || '_20260105093000_1.pdf', v.kind, v.size
FROM (VALUES
    ('TC-5101', 'TOWRECEIPT', 606),
    ('TC-5103', 'TOWRECEIPT', 606),
    ('TC-5103', 'REGISTRATION', 607),
    ('TC-5104', 'TOWRECEIPT', 606),
    ('TC-5104', 'ABANDONMENT', 616),
    ('TC-5105', 'VEHICLERELEASE', 610)
) AS v (claim_num, kind, size)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.id = (SELECT min(c.id) FROM pl_inventory c WHERE c.pool_id = p.id AND c.claim_num = v.claim_num)
ON CONFLICT DO NOTHING;

-- The clerk's scans in the document history of each vehicle.
INSERT INTO app_scanned_images (app_name, domain_name, user_name, action, car_id, file_type, file_name, file_size,
                                directory, directory_prefix, action_date, pool_id)
SELECT 'ZELTO', 'DEMO', 'storage', 'ADD', s.object_id, s.filecategory, 'SCAN' || s.object_id || '.PDF', s.filesize,
       'ZELTO.CARPHOTOS', '', trunc(sysdate()) - interval '3 days' + interval '10 hours', s.pool_id
FROM s3file s
JOIN pl_pool p ON p.id = s.pool_id AND p.code = 'DEMO'
JOIN pl_inventory i ON i.id = s.object_id AND i.claim_num LIKE 'TC-51__'
WHERE s.object_type = 'CARPHOTOS';
