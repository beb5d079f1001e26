-- Demo: lien rows of the demo pool at the later paperwork stages (stock 1003 has its letter of
-- guarantee requested already): 1004 with the letter received and the owner's papers signed but
-- no money sent, 1005 paid off and released.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory_dmv (inventory_id, owner_name, owner_state, lienholder_name, lienholder_id, payoff_amount,
                              payoff_valid_date, payoff_account, lienholder_lg_requet_sent, lienholder_lg_received,
                              owner_paperwork_signed, lienholder_money_sent, lienholder_lien_released)
SELECT i.id, v.owner, 'FL', v.bank_name, c.id, v.payoff, trunc(sysdate()) + v.valid_in, v.account,
       trunc(sysdate()) - v.requested, trunc(sysdate()) - v.received, trunc(sysdate()) - v.signed,
       trunc(sysdate()) - v.sent, trunc(sysdate()) - v.released
FROM (VALUES
    (1004, 'JAMES OKAFOR', 'LAKELAND BANK', 'LBT', 9310.00, 25, 'LN-204417', 12, 8, 3, NULL::integer, NULL::integer),
    (1005, 'ROSA ALVAREZ', 'SUNCOAST CU', 'SCU', 2875.40, -5, 'AUTO-551930', 40, 35, 30, 20, 6)
) AS v (ctrl_num, owner, bank_name, bank, payoff, valid_in, account, requested, received, signed, sent, released)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_company c ON c.code = v.bank AND c.company_type_id = 22 AND c.domain_id = p.vendor_domain_id
ON CONFLICT (inventory_id) DO NOTHING;
