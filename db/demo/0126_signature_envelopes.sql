-- Demo: the signature packages of pool DEMO (Florida and every state), the owners of stock 1003
-- (two, signing together) and envelopes of that vehicle in each status the service records.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, svalue1, sdesc, svalue)
SELECT 51, p.id::text, v.state, v.name, v.codes
FROM pl_pool p
CROSS JOIN (VALUES
    ('FL', 'Florida Owner Package', 'POA_FL,ODOMETER_FL,RELEASE_OF_INTEREST'),
    ('*', 'Owner Release Only', 'RELEASE_OF_INTEREST')
) AS v (state, name, codes)
WHERE p.code = 'DEMO';

UPDATE pl_inventory i
SET owner = 'Dana  Whitfield', owner_email = 'dana.whitfield@example.com', owner2 = 'Lee Whitfield',
    owner2_email = 'lee.whitfield@example.com', owner_condition = 'AND', title_state = 'FL'
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND i.ctrl_num = 1003;

INSERT INTO pl_inventory_env (inventory_id, date_created, status, error, envelope_id, date_sent, first_name, last_name, e_mail,
                              first_name_2, last_name_2, e_mail_2, condition)
SELECT i.id, trunc(sysdate()) - v.age * interval '1 day', v.status, v.error,
       CASE WHEN v.status <> 'CREATED_IN_ZELTO' THEN 'DEMO-ENV-' || v.age END,
       CASE WHEN v.status <> 'CREATED_IN_ZELTO' THEN trunc(sysdate()) - (v.age - 1) * interval '1 day' END,
       'Dana', 'Whitfield', 'dana.whitfield@example.com', 'Lee', 'Whitfield', 'lee.whitfield@example.com', 'AND'
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
CROSS JOIN (VALUES
    (1, 'CREATED_IN_ZELTO', NULL),
    (3, 'SENT_TO_ASSURESIGN', NULL),
    (9, 'AssureSign: COMPLETED', NULL),
    (20, 'AssureSign: EXPIRED', 'The envelope expired before it was signed.'),
    (14, 'AssureSign: DECLINED', 'The signer declined.'),
    (12, 'AssureSign: CANCELLED', NULL)
) AS v (age, status, error)
WHERE i.ctrl_num = 1003;

INSERT INTO pl_inventory_doc (env_id, doc_code, date_created, status, document_id, date_sent)
SELECT e.id, d.code, e.date_created, e.status, CASE WHEN e.status <> 'CREATED_IN_ZELTO' THEN 'DEMO-DOC-' || e.id || '-' || d.n END,
       e.date_sent
FROM pl_inventory_env e
JOIN pl_inventory i ON i.id = e.inventory_id AND i.ctrl_num = 1003
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
CROSS JOIN (VALUES (1, 'POA_FL'), (2, 'ODOMETER_FL')) AS d (n, code);
