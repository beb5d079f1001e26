-- Demo: Bayside Auto Sales' credit limit went from 2,500.00 to the 5,000.00 the pool keeps for it,
-- and its history says so. The row the books' demo meant to add read the limit from the company,
-- where no limit is kept any longer (each pool keeps its own in pl_account_limit): it was never
-- written.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, pool_id)
SELECT c.id, trunc(sysdate()) - 9 * interval '1 day' + interval '11 hours', u.id, 0.00,
       'Changing Credit Limit from $2,500.00 to $' || pl_limit_text(l.credit_limit), l.pool_id
FROM pl_company c
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_account_limit l ON l.company_id = c.id AND l.pool_id = p.id AND l.credit_limit = 5000
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE c.code = '5001' AND c.is_buyer = 1
  AND NOT EXISTS (SELECT 1 FROM pl_company_onaccount h WHERE h.company_id = c.id AND h.text LIKE 'Changing Credit Limit from $2,500.00 to %');
