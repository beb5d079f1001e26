-- after: 0002_users_and_roles
-- The next free numeric code of a domain the session belongs to (any domain for the server's
-- own connections, which have no session pool).
CREATE OR REPLACE FUNCTION quendrix.pl_get_next_company_code(domain_id integer, OUT result character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    dom constant integer := pl_get_next_company_code.domain_id;
    used bigint;
    next bigint;
BEGIN
    -- A pool without a buyer domain has a NULL in its list: only a true match counts.
    IF quendrix.session_pool_id() IS NOT NULL AND NOT coalesce(dom = ANY (quendrix.session_domain_ids()), false) THEN
        RAISE EXCEPTION 'The domain % is not one of the session''s', dom USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT coalesce(max(c.code::bigint), 0) INTO used
    FROM pl_company c WHERE c.domain_id = dom AND c.code ~ '^[0-9]{1,15}$';
    INSERT INTO pl_company_code_counter AS k (domain_id, last_code) VALUES (dom, used + 1)
    ON CONFLICT ON CONSTRAINT pl_company_code_counter_pkey
    DO UPDATE SET last_code = greatest(k.last_code, used) + 1
    RETURNING k.last_code INTO next;
    result := next::varchar;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_next_company_code(domain_id integer, OUT result character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_company_code(domain_id integer, OUT result character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_company_code(domain_id integer, OUT result character varying) TO zelto_user;
