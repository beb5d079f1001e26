-- Demo: each change in the demo's on-account histories is the pool's whose receipt made it, else
-- the pool's that keeps the account.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_company_onaccount H
SET pool_id = coalesce((SELECT R.pool_id FROM pl_buyer_payment_receipt R WHERE R.id = H.receipt_id),
                       (SELECT C.account_pool_id FROM pl_company C WHERE C.id = H.company_id))
WHERE H.pool_id IS NULL;
UPDATE pl_orgbox_onaccount H
SET pool_id = coalesce((SELECT R.pool_id FROM pl_buyer_payment_receipt R WHERE R.id = H.receipt_id),
                       (SELECT O.account_pool_id FROM pl_orgbox O WHERE O.id = H.orgbox_id))
WHERE H.pool_id IS NULL;
