-- A session's UPDATE no longer changes a key that comes from a sequence: key_from_its_sequence
-- makes the trigger _key_from_sequence of every such table judge updates of the key too.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.key_from_sequence: its current text is db/routines/quendrix/key_from_sequence.sql
-- Routine public.key_from_its_sequence: its current text is db/routines/public/key_from_its_sequence.sql
DO $$
DECLARE
    k record;
BEGIN
    FOR k IN
        SELECT t.tgrelid::regclass AS tbl, m[1] AS col, m[2]::regclass AS seq
        FROM pg_trigger t, regexp_match(pg_get_triggerdef(t.oid), $r$key_from_sequence\('([^']+)', '([^']+)'\)$r$) AS m
        WHERE t.tgname = '_key_from_sequence'
        ORDER BY 1
    LOOP
        PERFORM public.key_from_its_sequence(k.tbl, k.col::name, k.seq);
    END LOOP;
END
$$;
