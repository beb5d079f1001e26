-- after: 2202_keys_ahead_of_their_sequence
-- A credit limit is each pool's own (pl_account_limit): the limit columns of a company and a
-- walk-in bidder stay empty, and what a statement writes there (a load of an older schema's
-- data, the demo, a fixture; no session may write them) becomes the limit of the pool that keeps
-- the account's money, else of the session's pool, else of the first pool of the holder's
-- domain. It runs after the row, which it then empties again.
CREATE OR REPLACE FUNCTION quendrix.pl_account_limit_kept()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    domain integer;
    pool integer;
BEGIN
    IF TG_TABLE_NAME = 'pl_orgbox' THEN
        SELECT C.domain_id INTO domain FROM pl_company C WHERE C.id = NEW.company_id;
    ELSE
        domain := NEW.domain_id;
    END IF;
    pool := coalesce(NEW.account_pool_id, session_pool_id(),
                     (SELECT min(P.id) FROM pl_pool P WHERE domain IN (P.buyer_domain_id, P.vendor_domain_id)));
    IF pool IS NOT NULL THEN
        IF TG_TABLE_NAME = 'pl_orgbox' THEN
            INSERT INTO pl_account_limit (pool_id, orgbox_id, credit_limit) VALUES (pool, NEW.id, NEW.credit_limit)
            ON CONFLICT (pool_id, orgbox_id) DO UPDATE SET credit_limit = EXCLUDED.credit_limit;
        ELSE
            INSERT INTO pl_account_limit (pool_id, company_id, credit_limit) VALUES (pool, NEW.id, NEW.credit_limit)
            ON CONFLICT (pool_id, company_id) DO UPDATE SET credit_limit = EXCLUDED.credit_limit;
        END IF;
    END IF;
    EXECUTE format('UPDATE %I.%I SET credit_limit = NULL WHERE id = $1', TG_TABLE_SCHEMA, TG_TABLE_NAME) USING NEW.id;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_account_limit_kept() FROM PUBLIC;
