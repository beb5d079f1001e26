-- A shared buyer's credit limit was one value on the company (or the walk-in bidder), and the
-- first pool to set one kept the whole account: a clerk of another pool of the domain set a limit
-- of 0.01 and this pool's desk was refused On Account and credit for that buyer. Each pool now
-- keeps its own limit for a buyer (pl_account_limit), and the account's balance is the pool's
-- whose money it is: a limit claims nothing, and an account is kept only while money is on it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE TABLE pl_account_limit (
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    company_id integer REFERENCES pl_company (id) ON DELETE CASCADE,
    orgbox_id integer REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    credit_limit numeric(12, 2) NOT NULL CHECK (credit_limit >= 0),
    CHECK ((company_id IS NULL) <> (orgbox_id IS NULL)),
    UNIQUE (pool_id, company_id),
    UNIQUE (pool_id, orgbox_id)
);
COMMENT ON TABLE pl_account_limit IS 'owner: pool
How far below 0 the pool lets a buyer company''s (or a walk-in bidder''s) on-account balance go;
written by pl_set_credit_limit alone.';
CREATE INDEX pl_account_limit_company ON pl_account_limit (company_id);
CREATE INDEX pl_account_limit_orgbox ON pl_account_limit (orgbox_id);
REVOKE ALL ON pl_account_limit FROM zelto_user, zelto_admin;
GRANT SELECT ON pl_account_limit TO zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_account_limit', 'pool_id = (SELECT quendrix.session_pool_id())');
-- Routine quendrix.pl_credit_limit: its current text is db/routines/quendrix/pl_credit_limit.sql
-- Routine quendrix.pl_account_limit_kept: its current text is db/routines/quendrix/pl_account_limit_kept.sql
CREATE TRIGGER pl_company_limit_kept AFTER INSERT OR UPDATE OF credit_limit ON pl_company
    FOR EACH ROW WHEN (NEW.credit_limit IS NOT NULL) EXECUTE FUNCTION pl_account_limit_kept();
CREATE TRIGGER pl_orgbox_limit_kept AFTER INSERT OR UPDATE OF credit_limit ON pl_orgbox
    FOR EACH ROW WHEN (NEW.credit_limit IS NOT NULL) EXECUTE FUNCTION pl_account_limit_kept();
-- The limits written so far move to their pools; an account without money is no pool's.
UPDATE pl_company SET credit_limit = credit_limit WHERE credit_limit IS NOT NULL;
UPDATE pl_orgbox SET credit_limit = credit_limit WHERE credit_limit IS NOT NULL;
DELETE FROM pl_account_limit WHERE credit_limit = 0;
ALTER TABLE pl_company DISABLE TRIGGER USER;
ALTER TABLE pl_orgbox DISABLE TRIGGER USER;
UPDATE pl_company SET account_pool_id = NULL WHERE account_pool_id IS NOT NULL AND nvl(on_account, 0) = 0;
UPDATE pl_orgbox SET account_pool_id = NULL WHERE account_pool_id IS NOT NULL AND nvl(on_account, 0) = 0;
ALTER TABLE pl_company ENABLE TRIGGER USER;
ALTER TABLE pl_orgbox ENABLE TRIGGER USER;
