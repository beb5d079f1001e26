-- The login takes a user's pool from its login domain, so a session may give a user only its
-- own pool's domain: otherwise an administrator of one pool could make a user, or move one that
-- has no pool row yet, that logs in to another pool. Rows kept as they are stay writable.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_users_own_login_domain: its current text is db/routines/quendrix/app_users_own_login_domain.sql

CREATE TRIGGER app_users_own_login_domain BEFORE INSERT OR UPDATE OF logindomain ON app_users
    FOR EACH ROW EXECUTE FUNCTION app_users_own_login_domain();
