-- after: 0002_users_and_roles
-- A web domain's pool list grows only by the session's own pool: the pools it lists read the
-- domain's stored files and take its mail templates, so another pool is added by no session but
-- that pool's own (a session changes only a row that lists its pool: the row policy). A new web
-- domain lists the session's own pool.
CREATE OR REPLACE FUNCTION quendrix.web_domain_pools_kept()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me integer := quendrix.session_pool_id();
    added text;
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    SELECT string_agg(btrim(item), ', ') INTO added
    FROM regexp_split_to_table(coalesce(NEW.pool_ids, ''), ',') AS item
    WHERE btrim(item) <> '' AND btrim(item) IS DISTINCT FROM me::text
      AND (TG_OP = 'INSERT' OR NOT quendrix.web_domain_lists_pool(OLD.pool_ids, btrim(item)::integer));
    IF added IS NOT NULL THEN
        RAISE EXCEPTION 'Web domain %: only a pool''s own administrators add it to a web domain (%).', NEW.domainid, added
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP = 'INSERT' AND NOT quendrix.web_domain_lists_pool(NEW.pool_ids, me) THEN
        RAISE EXCEPTION 'Web domain %: a new web domain lists the pool that makes it.', NEW.domainid
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.web_domain_pools_kept() FROM PUBLIC;
