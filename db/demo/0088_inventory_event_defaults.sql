-- Demo: the vendor companies that file vehicles of the demo pool take its "Intake" events by
-- default, the buyers' companies its "Release" events; two vehicles hold events already.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_company c SET vendor_event_group_id = g.id
FROM pl_event_group g JOIN pl_pool p ON p.id = g.pool_id AND p.code = 'DEMO'
WHERE g.name = 'Intake' AND c.vendor_event_group_id IS NULL
  AND c.id IN (SELECT o.company_id FROM pl_orgbox o JOIN pl_inventory i ON i.filing_id = o.id WHERE i.pool_id = p.id);

UPDATE pl_company c SET buyer_event_group_id = g.id
FROM pl_event_group g JOIN pl_pool p ON p.id = g.pool_id AND p.code = 'DEMO'
WHERE g.name = 'Release' AND c.buyer_event_group_id IS NULL
  AND c.id IN (SELECT o.company_id FROM pl_orgbox o JOIN pl_inventory i ON i.buyer_id = o.id WHERE i.pool_id = p.id);

INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested, date_finished, amount_manual, comments)
SELECT i.id, s.id, trunc(sysdate()) - v.requested * interval '1 day',
       CASE WHEN v.finished IS NOT NULL THEN trunc(sysdate()) - v.finished * interval '1 day' END, v.amount, v.comments
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
JOIN (VALUES (1001, 'KEYS', 5, 3, NULL::numeric, 'Two keys cut'),
             (1001, 'TSRCH', 4, NULL, 35.00, 'Waiting on the state'),
             (1002, 'INSP', 2, NULL, NULL, NULL)) AS v (ctrl_num, code, requested, finished, amount, comments)
    ON v.ctrl_num = i.ctrl_num
JOIN qx_string s ON s.stringtype = 42 AND s.svalue = v.code;
