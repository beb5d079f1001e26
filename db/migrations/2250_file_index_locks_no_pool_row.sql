-- The file store's bookkeeping (the quota's rows in app_stored_files, the index in s3file) is
-- written on the server's own connections, shared by every pool's uploads. Their foreign keys to
-- pl_pool made each insert lock the pool's row (FOR KEY SHARE): an administrator who held his
-- pool's row with SELECT ... FOR UPDATE in an open transaction stopped every upload's
-- bookkeeping, and with it the connections the server shares. The pool id of these rows is the
-- server's own (the session's registered pool), never a client's, so they need no foreign key.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DO $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT f.conrelid::regclass AS tab, f.conname
        FROM pg_constraint f
        WHERE f.contype = 'f' AND f.confrelid = 'quendrix.pl_pool'::regclass
          AND f.conrelid IN ('quendrix.app_stored_files'::regclass, 'quendrix.s3file'::regclass)
    LOOP
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', c.tab, c.conname);
    END LOOP;
END
$$;
