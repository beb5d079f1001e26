-- Demo: stock 1012 was bought on the floor plan of Sunbelt Floor Plan Finance (its receipt is one
-- Floor Plan row); the finance company paid it today by its check 5513, taken on the clerk's floor
-- plan till that was accepted this afternoon. That payment is the floor-plan money of today's deposit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory i
SET fp_company_id = f.id, fp_amount = 3650.00, fp_paid_amount = 3650.00, fp_paid_date = trunc(sysdate()) + interval '12 hours',
    fp_document_num = '5513', fp_paid_comment = 'Floor plan check',
    fp_till_number = (SELECT t.id FROM pl_till t WHERE t.pool_id = p.id AND t.type = 'FLOOR PLAN' AND t.accepted_date IS NOT NULL
                      ORDER BY t.id LIMIT 1),
    fp_user_id = (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO')
FROM pl_pool p, pl_company f
WHERE p.code = 'DEMO' AND i.pool_id = p.id AND i.ctrl_num = 1012 AND f.code = 'FP1' AND f.name = 'Sunbelt Floor Plan Finance';
