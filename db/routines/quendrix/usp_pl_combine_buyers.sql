-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_combine_buyers(new_buyer_id bigint, old_buyer_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    col record;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may combine buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_buyer_id IS NULL OR old_buyer_id IS NULL OR new_buyer_id = old_buyer_id THEN
        RAISE EXCEPTION 'You cannot combine Buyer Company with itself!!!';
    END IF;
    IF (SELECT count(*) FROM pl_company c
        WHERE c.id IN (new_buyer_id, old_buyer_id) AND nvl(c.is_buyer, 0) = 1
          AND (session_pool_id() IS NULL OR c.domain_id = ANY (quendrix.session_domain_ids()))) <> 2
       OR (SELECT count(DISTINCT c.domain_id) FROM pl_company c WHERE c.id IN (new_buyer_id, old_buyer_id)) <> 1 THEN
        RAISE EXCEPTION 'No such buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (new_buyer_id, old_buyer_id) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_other_pools_refusal('company', old_buyer_id);
    -- Balances join only when both are the session's pool's money (or no pool's).
    PERFORM pl_account_state('company', new_buyer_id);
    PERFORM pl_account_state('company', old_buyer_id);
    -- A pool's credit limit for both companies: the kept company's stays.
    DELETE FROM pl_account_limit G WHERE G.company_id = old_buyer_id
      AND EXISTS (SELECT 1 FROM pl_account_limit K WHERE K.company_id = new_buyer_id AND K.pool_id = G.pool_id);
    FOR col IN
        SELECT DISTINCT cl.relname AS tbl, a.attname AS att
        FROM pg_attribute a
        JOIN pg_class cl ON cl.oid = a.attrelid
        WHERE cl.relnamespace = 'quendrix'::regnamespace AND cl.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped
          AND cl.relname <> 'pl_company'
          AND (a.attname = 'company_id'
               OR EXISTS (SELECT 1 FROM pg_constraint k
                          WHERE k.contype = 'f' AND k.conrelid = cl.oid AND k.confrelid = 'quendrix.pl_company'::regclass
                            AND a.attnum = ANY (k.conkey)))
    LOOP
        EXECUTE format('UPDATE quendrix.%I SET %I = $1 WHERE %I = $2', col.tbl, col.att, col.att)
            USING new_buyer_id, old_buyer_id;
    END LOOP;
    UPDATE pl_buyer_payment SET fp_company_id = new_buyer_id WHERE fp_company_id = old_buyer_id;
    UPDATE pl_buyer_payment_receipt SET buyer_company_id = new_buyer_id WHERE buyer_company_id = old_buyer_id;
    UPDATE pl_accounting SET buyer_id = new_buyer_id WHERE buyer_id = old_buyer_id;
    UPDATE pl_license SET object_id = new_buyer_id WHERE object_type = 1 AND object_id = old_buyer_id;
    -- The old company's history rows moved above; its balance goes with them.
    UPDATE pl_company
    SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_company WHERE id = old_buyer_id) IS NULL
                          THEN NULL
                          ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_company WHERE id = old_buyer_id), 0) END,
        account_pool_id = coalesce(account_pool_id, (SELECT account_pool_id FROM pl_company WHERE id = old_buyer_id))
    WHERE id = new_buyer_id;
    DELETE FROM pl_company WHERE id = old_buyer_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_combine_buyers(new_buyer_id bigint, old_buyer_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_buyers(new_buyer_id bigint, old_buyer_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_buyers(new_buyer_id bigint, old_buyer_id bigint) TO zelto_user;
