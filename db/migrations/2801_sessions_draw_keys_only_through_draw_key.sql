-- Every key column a session inserts into whose values come from a sequence (the tables that have
-- the trigger _key_from_sequence, and the results a moved sale list leaves) is kept by
-- key_from_its_sequence: its sequence listed for draw_key, no session's to draw from directly,
-- the default drawing only for the owner's routines and the server. A badge's key is drawn by its
-- trigger with its owner's rights; so no session holds a right on any sequence.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.draw_key: its current text is db/routines/quendrix/draw_key.sql
-- Routine quendrix.key_from_sequence: its current text is db/routines/quendrix/key_from_sequence.sql
-- Routine quendrix.pl_badge_keys: its current text is db/routines/quendrix/pl_badge_keys.sql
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
SELECT public.key_from_its_sequence('quendrix.app_result', 'id', 'quendrix.seq_app_result');
REVOKE ALL ON SEQUENCE seq_pl_badge FROM zelto_user, zelto_admin;
