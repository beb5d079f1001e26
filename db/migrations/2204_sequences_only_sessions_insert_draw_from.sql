-- Every session role could draw from every sequence (nextval), also from those whose ids only the
-- owner's routines use: the journal's (pl_accounting), the on-account histories', the bid and
-- transaction logs', the file index's. A session that spent such a sequence to the end of its
-- column's range would stop every pool's postings. The sessions keep the right only on the
-- sequences behind the keys of the tables they insert into (and two their own statements draw,
-- reviewed in tst_sessionwrites_db); the owner's routines draw the rest.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DO $$
DECLARE
    s record;
BEGIN
    FOR s IN
        SELECT q.oid::regclass AS seq
        FROM pg_class q
        WHERE q.relkind = 'S' AND q.relnamespace = 'quendrix'::regnamespace
          AND q.relname NOT IN ('seq_app_result', 'seq_pl_badge')
          AND NOT EXISTS (
              SELECT 1 FROM pg_attrdef d JOIN pg_class c ON c.oid = d.adrelid
              WHERE pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'
                AND substring(pg_get_expr(d.adbin, d.adrelid) FROM $r$nextval\('([^']+)'$r$)::regclass = q.oid
                AND (has_any_column_privilege('zelto_user', c.oid, 'INSERT') OR has_any_column_privilege('zelto_admin', c.oid, 'INSERT')))
    LOOP
        EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM zelto_user, zelto_admin', s.seq);
    END LOOP;
END
$$;
