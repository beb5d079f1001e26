-- A session could insert rows with keys its table's sequence had not drawn yet (the next ids of a
-- shared sequence), and every other pool's inserts then failed with "duplicate key" when the
-- sequence reached them. Every table a session may insert into whose key comes from a sequence
-- now takes a key ahead of that sequence from the sequence instead (key_from_sequence, first of
-- the row's triggers); a key the sequence drew (defaults, ids the program draws for a record and
-- its details) passes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.key_from_sequence: its current text is db/routines/quendrix/key_from_sequence.sql
DO $$
DECLARE
    k record;
BEGIN
    FOR k IN
        SELECT c.oid::regclass AS tbl, a.attname AS col, sn.nspname || '.' || sc.relname AS seq
        FROM pg_attrdef d
        JOIN pg_class c ON c.oid = d.adrelid
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = d.adnum
        JOIN pg_class sc ON sc.oid = substring(pg_get_expr(d.adbin, d.adrelid) FROM $r$nextval\('([^']+)'$r$)::regclass
        JOIN pg_namespace sn ON sn.oid = sc.relnamespace
        WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind = 'r'
          AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'
          AND (has_any_column_privilege('zelto_user', c.oid, 'INSERT') OR has_any_column_privilege('zelto_admin', c.oid, 'INSERT'))
    LOOP
        EXECUTE format('CREATE TRIGGER _key_from_sequence BEFORE INSERT ON %s FOR EACH ROW '
                       'WHEN (current_user IN (''zelto_session_user'', ''zelto_session_admin'')) '
                       'EXECUTE FUNCTION quendrix.key_from_sequence(%L, %L)', k.tbl, k.col, k.seq);
    END LOOP;
END
$$;
