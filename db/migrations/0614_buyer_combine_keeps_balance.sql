-- Combining two buyer companies moved the old company's on-account history to the company that
-- stays but dropped its balance with the old row: the credit a buyer had on account was lost and
-- the kept balance no longer matched its history. The balances now add up, as they do when two
-- bidders are combined; the kept company's credit limit stays.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION usp_pl_combine_buyers(new_buyer_id integer, old_buyer_id integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    col record;
BEGIN
    IF new_buyer_id IS NULL OR old_buyer_id IS NULL OR new_buyer_id = old_buyer_id THEN
        RAISE EXCEPTION 'You cannot combine Buyer Company with itself!!!';
    END IF;
    IF (SELECT count(*) FROM pl_company c
        WHERE c.id IN (new_buyer_id, old_buyer_id) AND c.domain_id = ANY (quendrix.session_domain_ids())) <> 2
       OR (SELECT count(DISTINCT c.domain_id) FROM pl_company c WHERE c.id IN (new_buyer_id, old_buyer_id)) <> 1 THEN
        RAISE EXCEPTION 'No such buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (new_buyer_id, old_buyer_id) ORDER BY id FOR UPDATE;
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
    UPDATE pl_license SET object_id = new_buyer_id WHERE object_type = 1 AND object_id = old_buyer_id;
    -- The old company's history rows moved above; its balance goes with them.
    UPDATE pl_company
    SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_company WHERE id = old_buyer_id) IS NULL
                          THEN NULL
                          ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_company WHERE id = old_buyer_id), 0) END
    WHERE id = new_buyer_id;
    DELETE FROM pl_company WHERE id = old_buyer_id;
END
$$;
