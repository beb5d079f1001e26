-- A shared company's balance and credit limit belong to one pool's money. Companies and their
-- bidders are shared by the pools of a domain, and so were their on-account balances and credit
-- limits: a clerk of another pool set this pool's buyer's credit limit or balance, and this
-- pool's desk spent it (or the other way round). An account now holds the money of one pool,
-- named on the company (or the walk-in bidder): the first pool that puts money or a limit on an
-- empty account keeps it until it is empty again (balance and limit 0). Every routine that sets
-- a limit, changes a balance, draws on it at the desk, credits it from a receipt or undoes such
-- a receipt refuses an account that another pool keeps; a session's own statement cannot name or
-- change the pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company ADD COLUMN account_pool_id integer REFERENCES pl_pool (id);
ALTER TABLE pl_orgbox ADD COLUMN account_pool_id integer REFERENCES pl_pool (id);
COMMENT ON COLUMN pl_company.account_pool_id IS
    'the pool whose money the on-account balance and the credit limit are; null while both are 0';
COMMENT ON COLUMN pl_orgbox.account_pool_id IS
    'the pool whose money a walk-in bidder''s on-account balance and credit limit are; null while both are 0';

-- The accounts that hold something are the pool's whose receipt last moved them, else the first
-- pool of the domain's buyers (where a pool alone uses its domain, its own).
UPDATE pl_company C
SET account_pool_id = coalesce(
        (SELECT R.pool_id FROM pl_company_onaccount H JOIN pl_buyer_payment_receipt R ON R.id = H.receipt_id
         WHERE H.company_id = C.id ORDER BY H.id DESC LIMIT 1),
        (SELECT min(P.id) FROM pl_pool P WHERE P.buyer_domain_id = C.domain_id),
        (SELECT min(P.id) FROM pl_pool P WHERE P.vendor_domain_id = C.domain_id))
WHERE nvl(C.on_account, 0) <> 0 OR nvl(C.credit_limit, 0) <> 0;
UPDATE pl_orgbox O
SET account_pool_id = coalesce(
        (SELECT R.pool_id FROM pl_orgbox_onaccount H JOIN pl_buyer_payment_receipt R ON R.id = H.receipt_id
         WHERE H.orgbox_id = O.id ORDER BY H.id DESC LIMIT 1),
        (SELECT min(P.id) FROM pl_pool P JOIN pl_company C ON C.id = O.company_id WHERE P.buyer_domain_id = C.domain_id),
        (SELECT min(P.id) FROM pl_pool P JOIN pl_company C ON C.id = O.company_id WHERE P.vendor_domain_id = C.domain_id))
WHERE nvl(O.on_account, 0) <> 0 OR nvl(O.credit_limit, 0) <> 0;

-- Routine quendrix.pl_guard_account_pool: its current text is db/routines/quendrix/pl_guard_account_pool.sql
CREATE TRIGGER pl_company_guard_account_pool BEFORE INSERT OR UPDATE OF account_pool_id ON pl_company
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_pool();
CREATE TRIGGER pl_orgbox_guard_account_pool BEFORE INSERT OR UPDATE OF account_pool_id ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_pool();
-- Routine quendrix.pl_account_state: its current text is db/routines/quendrix/pl_account_state.sql
-- Routine quendrix.pl_account_move: its current text is db/routines/quendrix/pl_account_move.sql
-- Routine quendrix.pl_change_on_account: its current text is db/routines/quendrix/pl_change_on_account.sql
-- Routine quendrix.pl_set_credit_limit: its current text is db/routines/quendrix/pl_set_credit_limit.sql
-- Routine quendrix.usp_pl_combine_buyers: its current text is db/routines/quendrix/usp_pl_combine_buyers.sql
-- Routine quendrix.usp_pl_combine_bidders: its current text is db/routines/quendrix/usp_pl_combine_bidders.sql
