-- after: 0001_base
-- Points every foreign key to tbl (its id) that holds old_id at new_id, in every table.
CREATE OR REPLACE FUNCTION quendrix.pl_move_references(tbl regclass, old_id integer, new_id integer)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    fk record;
BEGIN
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
REVOKE ALL ON FUNCTION quendrix.pl_move_references(tbl regclass, old_id integer, new_id integer) FROM PUBLIC;
