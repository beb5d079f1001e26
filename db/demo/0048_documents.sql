-- Demo: the file log of the documents that scripts/run puts into the file store for stock 1002
-- (a salvage title and a power of attorney, added by the clerk) and of a photo the clerk
-- deleted, so that the document manager's history shows additions and a deletion.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_scanned_images (app_name, domain_name, user_name, action, car_id, file_type, file_name, file_size,
                                directory, directory_prefix, action_date, pool_id)
SELECT 'ZELTO', 'DEMO', 'clerk', v.action, i.id, v.file_type, v.file_name, v.file_size, 'ZELTO.CARPHOTOS', '',
       trunc(sysdate()) - v.days * interval '1 day' + interval '9 hours 30 minutes', p.id
FROM (VALUES
    ('ADD', 'SALVAGETITLES', 'SCAN0001.PDF', 605, 8),
    ('ADD', 'POWEROFATTY', 'SCAN0002.PDF', 609, 8),
    ('DELETE', '', 'OLD_FRONT.JPG', 0, 2)
) AS v (action, file_type, file_name, file_size, days)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1002;
