-- The login takes a user's pool from its login domain, so a session may give a user only its
-- own pool's domain: otherwise an administrator of one pool could make a user, or move one that
-- has no pool row yet, that logs in to another pool. Rows kept as they are stay writable.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION app_users_own_login_domain() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, pg_catalog, pg_temp AS $$
DECLARE
    pool_code text := quendrix.session_pool_code();
BEGIN
    IF pool_code IS NOT NULL AND NEW.logindomain IS NOT NULL
       AND (TG_OP = 'INSERT' OR NEW.logindomain IS DISTINCT FROM OLD.logindomain)
       AND upper(NEW.logindomain) <> upper(pool_code) THEN
        RAISE EXCEPTION 'A user of this pool logs in to domain %', pool_code
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER app_users_own_login_domain BEFORE INSERT OR UPDATE OF logindomain ON app_users
    FOR EACH ROW EXECUTE FUNCTION app_users_own_login_domain();
