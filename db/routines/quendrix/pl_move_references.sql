-- after: 0001_base
-- Points every foreign key to tbl (its id) that holds old_id at new_id, in every table.
CREATE OR REPLACE FUNCTION quendrix.pl_move_references(tbl regclass, old_id bigint, new_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    fk record;
BEGIN
    -- A pool's credit limit for both holders: the kept holder's stays, the other goes with its holder.
    IF tbl = 'quendrix.pl_company'::regclass THEN
        DELETE FROM pl_account_limit G WHERE G.company_id = old_id
          AND EXISTS (SELECT 1 FROM pl_account_limit K WHERE K.company_id = new_id AND K.pool_id = G.pool_id);
    ELSIF tbl = 'quendrix.pl_orgbox'::regclass THEN
        DELETE FROM pl_account_limit G WHERE G.orgbox_id = old_id
          AND EXISTS (SELECT 1 FROM pl_account_limit K WHERE K.orgbox_id = new_id AND K.pool_id = G.pool_id);
    END IF;
    FOR fk IN
        SELECT c.conrelid::regclass AS child, a.attname AS col
        FROM pg_constraint c
        JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
        WHERE c.contype = 'f' AND c.confrelid = tbl AND array_length(c.conkey, 1) = 1
    LOOP
        EXECUTE format('UPDATE %s SET %I = $1 WHERE %I = $2', fk.child, fk.col, fk.col) USING new_id, old_id;
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_move_references(tbl regclass, old_id bigint, new_id bigint) FROM PUBLIC;
