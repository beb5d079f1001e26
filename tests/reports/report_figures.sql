-- The report figures' fixture (tst_reportcatalog_db): two vendors, an auction of 7 January 2030
-- and vehicles of known amounts, dates, yards, parties and keys; written as the database owner.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- two fixture vendors: FXA with one office, FXB with three offices, two of them in a region
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor)
SELECT P.vendor_domain_id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = v.type), 1
FROM pl_pool P, (VALUES ('FXA', 'Fixture Mutual', 'Insurance Company'), ('FXB', 'Fixture Fleet', 'Dealer')) v (code, name, type)
WHERE P.code = 'DEMO';
INSERT INTO pl_orgbox (company_id, type, name)
SELECT C.id, v.type, v.name FROM pl_company C JOIN (VALUES ('FXA', 1, 'FXA Main'), ('FXB', 1, 'FXB North'), ('FXB', 1, 'FXB South'),
    ('FXB', 1, 'FXB West'), ('FXB', 2, 'FXB Region')) v (code, type, name) ON v.code = C.code AND C.is_vendor = 1;
INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
SELECT R.id, O.id FROM pl_orgbox R, pl_orgbox O WHERE R.name = 'FXB Region' AND O.name IN ('FXB North', 'FXB South');
INSERT INTO pl_auction (pool_id, code, the_date, type, auction_is_ready, location_id)
SELECT id, 'FIX-300107', timestamp '2030-01-07 10:00', 'Regular', 1, 0 FROM pl_pool WHERE code = 'DEMO';
INSERT INTO pl_holiday (pool_id, holiday, name) SELECT id, date '2030-01-01', 'New Year' FROM pl_pool WHERE code = 'DEMO';
-- ctrl, office, yard, acv, sold, sale, keys, third party, call, pickup, lot days
INSERT INTO pl_inventory (pool_id, ctrl_num, year, make, model, filing_id, location_id, acv, keys, third_party_loss,
    call_date, pickup_date, moved_to_lot_date, sale_date, bid_amt, not_vehicle)
SELECT P.id, v.ctrl, 2020, 'Make', 'Model', (SELECT id FROM pl_orgbox WHERE name = v.office), v.yard, v.acv, v.keys, v.third,
    v.called, v.picked, CASE WHEN v.lot IS NOT NULL THEN trunc(sysdate()) - v.lot * interval '1 day' END,
    CASE WHEN v.sale IS NOT NULL THEN timestamp '2030-01-07 10:00' END, v.sale, 0
FROM pl_pool P, (VALUES
    (900001, 'FXA Main', 1, 1000.00, 600.00, 1, 0, timestamp '2029-12-31 09:00', timestamp '2030-01-04 15:00', NULL),
    (900002, 'FXA Main', 5, 2000.00, 1000.00, 0, 1, timestamp '2029-12-17 09:00', timestamp '2029-12-20 15:00', NULL),
    (900003, 'FXB North', 1, 0.00, 500.00, 1, 0, timestamp '2030-01-02 09:00', timestamp '2030-01-03 15:00', NULL),
    (900004, 'FXB West', 5, 3000.00, NULL, 0, 0, timestamp '2030-01-02 09:00', timestamp '2030-01-03 15:00', NULL),
    (900011, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 29), (900012, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 30),
    (900013, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 59), (900014, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 60),
    (900015, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 89), (900016, 'FXB South', 1, 0.00, NULL, 0, 0, NULL, NULL, 90)
) v (ctrl, office, yard, acv, sale, keys, third, called, picked, lot)
WHERE P.code = 'DEMO';
INSERT INTO pl_auction_inventory (auction_id, inventory_id, run_number, seq_order, is_sold, sale_amount, bid_amount, buyer_id)
SELECT A.id, I.id, v.run, v.seq, CASE WHEN I.bid_amt IS NOT NULL THEN 1 ELSE 0 END, I.bid_amt, nvl(I.bid_amt, 400),
    CASE WHEN I.bid_amt IS NOT NULL THEN (SELECT min(O.id) FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id
                                          WHERE C.code = v.buyer AND C.is_buyer = 1 AND O.type = 6) END
FROM pl_auction A, pl_inventory I
JOIN (VALUES (900001, 'A3', 1, '5002'), (900002, 'A1', 2, '5001'), (900003, 'A2', 3, '5001'), (900004, 'A4', 4, NULL))
    v (ctrl, run, seq, buyer) ON v.ctrl = I.ctrl_num
WHERE A.code = 'FIX-300107';
-- the sold vehicles carry their sale prices; 900001 and 900002 paid out to their vendor on the
-- sale day; 900001 sold above its last bid
UPDATE pl_inventory SET bid_paid = bid_amt WHERE ctrl_num BETWEEN 900001 AND 900004 AND bid_amt IS NOT NULL;
UPDATE pl_inventory SET vendor_paid_date = timestamp '2030-01-07 16:00' WHERE ctrl_num IN (900001, 900002);
UPDATE pl_inventory SET bid_amt = 550.00 WHERE ctrl_num = 900001;
-- charges above the sale price: 900001's vendor prepaid enough of them (proceeds 600 - 700 + 150),
-- 900002's did not (a loss of 100)
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT I.id, 5, 'Tow', v.amount, timestamp '2030-01-04 15:00'
FROM pl_inventory I JOIN (VALUES (900001, 700.00), (900002, 1100.00)) v (ctrl, amount) ON v.ctrl = I.ctrl_num;
INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, payment_type_id)
SELECT I.id, I.pool_id, 1, 150.00, 'Prepaid', timestamp '2030-01-04 15:00', 2, 1 FROM pl_inventory I WHERE I.ctrl_num = 900001;
-- 900003's sale carries fees besides the buyer fee
UPDATE pl_auction_inventory AI SET buyer_fee = 50.00, tax_fee = 30.00, title_fee = 20.00
FROM pl_inventory I WHERE I.id = AI.inventory_id AND I.ctrl_num = 900003;
