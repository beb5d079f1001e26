-- A user row without a pool (one saved through the administrators' users grid, which edits the
-- table as it stands) was open to the administrators of every pool: they could disable, rename
-- or delete another pool's user, or give it a role of their choosing through its access rows.
-- The login takes the user's pool from its login domain, so a row belongs to the pool of its
-- login domain, and only a row that names neither a pool nor a domain (just saved with its id)
-- is still open to every administrator until it is given them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP POLICY pool_rows ON app_users;
CREATE POLICY pool_rows ON app_users TO zelto_user, zelto_admin
    USING ((pool_id = (SELECT quendrix.session_pool_id()) OR pool_id IS NULL)
           AND (logindomain IS NULL OR upper(logindomain) = (SELECT quendrix.session_pool_code())))
    WITH CHECK ((pool_id = (SELECT quendrix.session_pool_id()) OR pool_id IS NULL)
                AND (logindomain IS NULL OR upper(logindomain) = (SELECT quendrix.session_pool_code())));
