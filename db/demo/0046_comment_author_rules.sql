-- Demo: comments of two users on a vehicle, a company and an orgbox, some written today (still
-- open to their authors) and some on earlier days (closed), with canned company comments for
-- the "Add Comment" menu of the company and orgbox editors.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
SELECT i.id, u.id, CASE WHEN v.days = 0 THEN sysdate() ELSE trunc(sysdate()) - v.days * interval '1 day' + interval '9 hours' END,
       upper(u.username), v.cmts, v.private
FROM (VALUES
    (1002, 'clerk', 0, 'Keys are in the office safe.', 0),
    (1002, 'admin', 0, 'Check the odometer before the sale.', 1),
    (1002, 'clerk', 3, 'Vendor confirmed the pick-up address.', 0),
    (1002, 'admin', 5, 'Called the insurer about the title.' || chr(13) || chr(10) || 'Waiting for the reply.', 0)
) AS v (ctrl_num, username, days, cmts, private)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO';

INSERT INTO pl_company_comment (company_id, user_id, added_date, username, cmts, private)
SELECT c.id, u.id, trunc(sysdate()) - v.days * interval '1 day' + interval '10 hours', upper(u.username), v.cmts, v.private
FROM (VALUES
    ('clerk', 0, 'Prefers payment by check.', 0),
    ('admin', 4, 'Account reviewed, credit limit unchanged.', 1)
) AS v (username, days, cmts, private)
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO'
JOIN LATERAL (SELECT id FROM pl_company WHERE is_buyer = 1 ORDER BY id LIMIT 1) c ON true;

INSERT INTO pl_orgbox_comment (orgbox_id, user_id, added_date, username, cmts, private)
SELECT o.id, u.id, trunc(sysdate()) - v.days * interval '1 day' + interval '10 hours', upper(u.username), v.cmts, v.private
FROM (VALUES
    ('admin', 0, 'Bidder asked for the run list by e-mail.', 0),
    ('clerk', 6, 'Badge replaced.', 0)
) AS v (username, days, cmts, private)
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO'
JOIN LATERAL (SELECT id FROM pl_orgbox WHERE type = 6 ORDER BY id LIMIT 1) o ON true;

INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1)
SELECT v.stype, 'DEMO', v.sdesc, v.svalue, v.svalue1
FROM (VALUES
    (19, 'Call back', 'Asked to be called back.', 'Phone'),
    (19, 'Check', 'Pays by company check.', 'Payments')
) AS v (stype, sdesc, svalue, svalue1)
WHERE NOT EXISTS (SELECT 1 FROM qx_string q WHERE q.stringtype = v.stype AND upper(q.skey) = 'DEMO');
