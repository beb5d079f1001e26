-- Demo: what the catalogue's reports need besides the vehicles, sales and bids already loaded:
-- keys on half of last month's sold vehicles, a DPV pair and a rerun among them, a holiday of
-- last month, vehicles stored 35, 65 and 95 days, and exceptional events of this month.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Keys with every other vehicle sold or offered last month.
UPDATE pl_inventory I SET keys = 1
WHERE I.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') AND mod(I.id, 2) = 0
  AND I.id IN (SELECT AI.inventory_id FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
               WHERE A.the_date >= add_months(trunc(sysdate(), 'MM'), -1) AND A.the_date < trunc(sysdate(), 'MM'));

-- A DPV pair: the first two vehicles sold last month, the second replacing the first.
WITH sold AS (
    SELECT AI.inventory_id, row_number() OVER (ORDER BY AI.inventory_id) AS n
    FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
    WHERE A.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') AND nvl(AI.is_sold, 0) > 0
      AND A.the_date >= add_months(trunc(sysdate(), 'MM'), -1) AND A.the_date < trunc(sysdate(), 'MM'))
UPDATE pl_inventory I
SET dpv_new_id = CASE WHEN S.n = 1 THEN (SELECT inventory_id FROM sold WHERE n = 2) END,
    dpv_original_id = CASE WHEN S.n = 2 THEN (SELECT inventory_id FROM sold WHERE n = 1) END
FROM sold S
WHERE S.inventory_id = I.id AND S.n <= 2;

-- A rerun: the last vehicle sold at the pool's latest auction of last month ran, unsold, at an
-- earlier sale of its own (closed, ten days before last month began).
INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, calendar_text, auction_is_ready, allow_vb, location_id,
                        closed_date)
SELECT P.id, 'DEMO-' || to_char(D.day, 'YYMMDD'), D.day + interval '10 hours', 'Regular', 'Weekly sale', 'Demo rerun sale', 1, 0,
       0, D.day + interval '18 hours'
FROM pl_pool P
CROSS JOIN (SELECT add_months(trunc(sysdate(), 'MM'), -1) - interval '10 days' AS day) D
WHERE P.code = 'DEMO';
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number, seq_order, is_sold, bid_amount, no_sale_date)
SELECT R.id, S.inventory_id, S.sale_line_id, '99', 99, 0, 100, R.the_date
FROM pl_auction R
JOIN LATERAL (SELECT AI.inventory_id, AI.sale_line_id
              FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
              WHERE A.pool_id = R.pool_id AND nvl(AI.is_sold, 0) > 0
                AND A.the_date >= add_months(trunc(sysdate(), 'MM'), -1) AND A.the_date < trunc(sysdate(), 'MM')
              ORDER BY A.the_date DESC, AI.inventory_id DESC LIMIT 1) S ON true
WHERE R.calendar_text = 'Demo rerun sale';

-- The fourth Thursday of last month is a holiday of pool DEMO.
INSERT INTO pl_holiday (pool_id, holiday, name)
SELECT P.id, D.day::date, 'Thanksgiving Day'
FROM pl_pool P
CROSS JOIN LATERAL (SELECT min(G.day) + interval '21 days' AS day
                    FROM generate_series(add_months(trunc(sysdate(), 'MM'), -1), add_months(trunc(sysdate(), 'MM'), -1) + interval '6 days',
                                         interval '1 day') G (day)
                    WHERE extract(isodow FROM G.day) = 4) D
WHERE P.code = 'DEMO';

-- Three vehicles on the lot, unsold, stored 35, 65 and 95 days.
WITH lot AS (
    SELECT I.id, row_number() OVER (ORDER BY I.id) AS n
    FROM pl_inventory I
    WHERE I.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') AND I.moved_to_lot_date IS NOT NULL
      AND I.sale_date IS NULL AND I.offlot_date IS NULL AND I.closed_date IS NULL AND I.filing_id IS NOT NULL)
UPDATE pl_inventory I SET moved_to_lot_date = trunc(sysdate()) - (CASE L.n WHEN 1 THEN 35 WHEN 2 THEN 65 ELSE 95 END) * interval '1 day'
FROM lot L
WHERE L.id = I.id AND L.n <= 3;

-- Exceptional events of this month: a charge deleted, a sale amount changed and a receipt
-- deleted (the report runs of the month are the ones the demo's users make).
INSERT INTO pl_exception_event (event_type, inventory_id, fee_name, old_value, new_value, report_code, report_name,
                                user_id, pool_id, db_user, event_date)
SELECT V.event_type, (SELECT min(I.id) FROM pl_inventory I WHERE I.pool_id = P.id AND I.sale_date IS NOT NULL),
       V.fee_name, V.old_value, V.new_value, V.report_code, V.report_name,
       (SELECT id FROM app_users WHERE logindomain = 'DEMO' AND username = 'clerk'), P.id, current_user,
       trunc(sysdate(), 'MM') + interval '9 hours'
FROM pl_pool P
CROSS JOIN (VALUES
    ('DELETE_CHARGE', 'Storage Fee', 45.00, NULL, NULL, NULL),
    ('CHANGE_SALE_AMOUNT', 'Sale Amount', 1200.00, 1250.00, NULL, NULL),
    ('DELETE_RECEIPT', 'Receipt', 1250.00, NULL, NULL, NULL)
) AS V (event_type, fee_name, old_value, new_value, report_code, report_name)
WHERE P.code = 'DEMO';
