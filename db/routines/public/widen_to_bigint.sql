-- after: 2801_sessions_draw_keys_only_through_draw_key
-- Key columns (and the columns that name them) made 64-bit, each given as 'table.column' of the
-- owner's schema. The views that read one are dropped (the migrations then make them again from
-- their files); the triggers and row policies that name one are made again as they were.
CREATE OR REPLACE FUNCTION public.widen_to_bigint(wide text[])
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    col text;
    v record;
    t record;
    remade text[] := '{}';
BEGIN
    -- What reads or names a column whose type changes.
    CREATE TEMP TABLE named AS
    SELECT DISTINCT d.classid, d.objid, a.attrelid
    FROM unnest(wide) AS w (name)
    JOIN pg_attribute a ON a.attrelid = ('quendrix.' || split_part(w.name, '.', 1))::regclass
                       AND a.attname = split_part(w.name, '.', 2)
    JOIN pg_depend d ON d.refobjid = a.attrelid AND d.refobjsubid = a.attnum;
    -- The views (and what hangs on them) go.
    FOR v IN
        SELECT DISTINCT r.ev_class::regclass AS view
        FROM named n JOIN pg_rewrite r ON n.classid = 'pg_rewrite'::regclass AND r.oid = n.objid
        WHERE r.ev_class <> n.attrelid
    LOOP
        IF to_regclass(v.view::text) IS NOT NULL THEN
            EXECUTE format('DROP VIEW %s CASCADE', v.view);
        END IF;
    END LOOP;
    -- Triggers (UPDATE OF, WHEN) and row policies are made again as they were.
    FOR t IN
        SELECT pg_get_triggerdef(g.oid) AS def, format('DROP TRIGGER %I ON %s', g.tgname, g.tgrelid::regclass) AS drop
        FROM (SELECT DISTINCT n.objid FROM named n WHERE n.classid = 'pg_trigger'::regclass) n
        JOIN pg_trigger g ON g.oid = n.objid
        UNION ALL
        SELECT format('CREATE POLICY %I ON %s AS %s FOR %s TO %s%s%s', p.polname, p.polrelid::regclass,
                      CASE WHEN p.polpermissive THEN 'PERMISSIVE' ELSE 'RESTRICTIVE' END,
                      CASE p.polcmd WHEN 'r' THEN 'SELECT' WHEN 'a' THEN 'INSERT' WHEN 'w' THEN 'UPDATE'
                                    WHEN 'd' THEN 'DELETE' ELSE 'ALL' END,
                      (SELECT string_agg(CASE WHEN r = 0 THEN 'PUBLIC' ELSE quote_ident(r::regrole::text) END, ', ')
                       FROM unnest(p.polroles) AS r),
                      ' USING (' || pg_get_expr(p.polqual, p.polrelid) || ')',
                      ' WITH CHECK (' || pg_get_expr(p.polwithcheck, p.polrelid) || ')'),
               format('DROP POLICY %I ON %s', p.polname, p.polrelid::regclass)
        FROM (SELECT DISTINCT n.objid FROM named n WHERE n.classid = 'pg_policy'::regclass) n
        JOIN pg_policy p ON p.oid = n.objid
    LOOP
        remade := remade || t.def;
        EXECUTE t.drop;
    END LOOP;
    FOREACH col IN ARRAY wide LOOP
        EXECUTE format('ALTER TABLE quendrix.%I ALTER COLUMN %I TYPE bigint', split_part(col, '.', 1), split_part(col, '.', 2));
    END LOOP;
    FOREACH col IN ARRAY remade LOOP
        EXECUTE col;
    END LOOP;
    DROP TABLE named;
END
$function$;
REVOKE ALL ON FUNCTION public.widen_to_bigint(wide text[]) FROM PUBLIC;
