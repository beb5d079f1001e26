-- Demo: checks of pool DEMO in every state of the check registers. Incoming: buyer checks just
-- received, floated (one float running, one ended), deposited yesterday, and a check of 29 days
-- ago that can still be floated; a vendor's check prepaying the advance charges of a vehicle on
-- the lot, not sold yet (a vehicle's vendor payment), waiting beside them for a mixed deposit. Outgoing: checks to pay back buyers and
-- to pay vendors, waiting to clear, cleared yesterday and voided, each on a receipt of its own
-- with the prepaid it pays back (wired in a few days before), so that each receipt nets to zero.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The receipts of the outgoing checks, named after their checks.
INSERT INTO pl_buyer_payment_receipt (name, the_date, pool_id, user_id, buyer_id, buyer_company_id, vendor_company_id,
                                      filing_id, is_draft, receipt_done, complex)
SELECT v.name, trunc(sysdate()) - v.days, p.id, u.id, b.id, b.company_id, vc.id, vo.id, 0, 1, 2
FROM (VALUES
    ('Check #7101', '5002', NULL, 2),
    ('Check #7102', NULL, 'GCA', 6),
    ('Check #7103', '5003', NULL, 9),
    ('Check #7104', NULL, 'GCA', 12)
) AS v (name, buyer, vendor, days)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
LEFT JOIN pl_company bc ON bc.code = v.buyer AND bc.is_buyer = 1
LEFT JOIN pl_orgbox b ON b.company_id = bc.id AND b.type = 6 AND b.is_company_owner = 1
LEFT JOIN pl_company vc ON vc.code = v.vendor AND vc.is_vendor = 1
LEFT JOIN pl_orgbox vo ON vo.company_id = vc.id AND vo.type = 1;

-- state: what the register marks say; days: how long ago the check was written.
INSERT INTO pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description,
                              company_id, orgbox_id, vendor_or_buyer, type, complex, auto, payee, till_number, pool_id,
                              user_id, float_to_date, deposited_date, cleared_date, voided_date)
SELECT r.id, trunc(sysdate()) - v.days + interval '11 hours', v.payment_type_id, v.amount, v.outgoing, v.num, v.num::text,
       v.description, c.id,
       CASE WHEN v.side = 'BUYER' THEN (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6
                                        AND o.is_company_owner = 1)
            ELSE (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 1) END,
       v.side, v.outgoing, 2, CASE WHEN v.outgoing = 1 THEN 2 ELSE 0 END, v.payee,
       CASE WHEN v.payment_type_id <> 9 THEN (SELECT t.id FROM pl_till t WHERE t.pool_id = p.id AND t.type = v.side) END, p.id,
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO'),
       CASE WHEN v.state = 'floated' THEN trunc(sysdate()) - v.days + 28 END,
       CASE WHEN v.state = 'deposited' THEN trunc(sysdate()) - 1 + interval '15 hours' END,
       CASE WHEN v.state = 'cleared' THEN trunc(sysdate()) - 1 + interval '9 hours' END,
       CASE WHEN v.state = 'voided' THEN trunc(sysdate()) - 2 + interval '10 hours' END
FROM (VALUES
    (NULL, '5001', 'BUYER', 2, 1480.00, 0, 6101, 'Check toward stocks of next sale', 'received', 0, NULL),
    (NULL, '5002', 'BUYER', 4, 2250.00, 0, 6102, 'Cashiers check for A/R', 'received', 1, NULL),
    (NULL, '5003', 'BUYER', 2, 975.50, 0, 6103, 'Check written 29 days ago', 'received', 29, NULL),
    (NULL, '5001', 'BUYER', 2, 3120.00, 0, 6104, 'Post-dated, held back', 'floated', 3, NULL),
    (NULL, '5002', 'BUYER', 2, 640.00, 0, 6105, 'Float ended', 'floated', 40, NULL),
    (NULL, '5003', 'BUYER', 3, 410.25, 0, 6106, 'Money order for storage', 'deposited', 4, NULL),
    (NULL, 'GCA', 'VENDOR', 2, 1200.00, 0, 6107, 'Vendor check for an A/R invoice', 'deposited', 5, NULL),
    ('Check #7101', '5002', 'BUYER', 2, 315.00, 1, 7101, 'Pay back of an overpayment', 'issued', 2, 'Capital Dealer Group'),
    ('Check #7102', 'GCA', 'VENDOR', 2, 5420.00, 1, 7102, 'Net Check/EFT to Gulf Coast Auto Insurance', 'issued', 6,
     'Gulf Coast Auto Insurance'),
    ('Check #7103', '5003', 'BUYER', 2, 180.00, 1, 7103, 'Pay back of a prepaid', 'cleared', 9, 'Atlantic Export Motors'),
    ('Check #7104', 'GCA', 'VENDOR', 2, 2210.00, 1, 7104, 'Net Check/EFT to Gulf Coast Auto Insurance', 'voided', 12,
     'Gulf Coast Auto Insurance'),
    ('Check #7101', '5002', 'BUYER', 9, 315.00, 0, 97101, 'Overpayment kept as a prepaid', 'received', 5, NULL),
    ('Check #7102', 'GCA', 'VENDOR', 9, 5420.00, 0, 97102, 'Prepaid toward charges, not needed', 'received', 9, NULL),
    ('Check #7103', '5003', 'BUYER', 9, 180.00, 0, 97103, 'Prepaid for a sale not attended', 'received', 12, NULL),
    ('Check #7104', 'GCA', 'VENDOR', 9, 2210.00, 0, 97104, 'Prepaid toward charges, not needed', 'received', 15, NULL)
) AS v (receipt, company, side, payment_type_id, amount, outgoing, num, description, state, days, payee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND ((v.side = 'BUYER' AND c.is_buyer = 1) OR (v.side = 'VENDOR' AND c.is_vendor = 1))
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;

-- Gulf Coast's check prepaying the advance charges of its CR-V on the lot, taken yesterday and not
-- deposited yet.
INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num, user_id,
                               payment_type_id, manually_entered)
SELECT i.id, p.id, 1, 860.00, 'Advance charges prepaid by the vendor', trunc(sysdate()) - 1 + interval '14 hours', 2, '6108',
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO'), 2, trunc(sysdate()) - 1
FROM pl_pool p JOIN pl_inventory i ON i.pool_id = p.id AND i.claim_num = 'GC-89161' AND i.sale_date IS NULL
WHERE p.code = 'DEMO';
