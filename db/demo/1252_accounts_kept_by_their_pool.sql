-- Demo: the on-account balances and credit limits the demo gave its buyers are pool DEMO's money
-- (the pools of the demo buyer domain share the buyers, not their accounts).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_company C SET account_pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')
WHERE C.account_pool_id IS NULL AND (nvl(C.on_account, 0) <> 0 OR nvl(C.credit_limit, 0) <> 0)
  AND EXISTS (SELECT 1 FROM pl_pool P WHERE P.code = 'DEMO' AND C.domain_id IN (P.buyer_domain_id, P.vendor_domain_id));
UPDATE pl_orgbox O SET account_pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO')
WHERE O.account_pool_id IS NULL AND (nvl(O.on_account, 0) <> 0 OR nvl(O.credit_limit, 0) <> 0)
  AND EXISTS (SELECT 1 FROM pl_company C JOIN pl_pool P ON P.code = 'DEMO' AND C.domain_id IN (P.buyer_domain_id, P.vendor_domain_id)
              WHERE C.id = O.company_id);
