-- after: 0002_users_and_roles
-- Raises the pool's counter by one and hands out the new value (the update locks the pool row,
-- so concurrent callers queue and never get the same number).
CREATE OR REPLACE FUNCTION quendrix.draw_pool_number(ipool_id integer, counter text)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    result bigint;
BEGIN
    IF counter NOT IN ('ctrl_num', 'check_num', 'wire_num') THEN
        RAISE EXCEPTION 'No running number %', counter;
    END IF;
    EXECUTE format('UPDATE quendrix.pl_pool p SET %1$I = p.%1$I + 1 '
                   'WHERE p.id = $1 AND quendrix.may_draw_pool_number(p.id) RETURNING p.%1$I', counter)
        INTO result USING ipool_id;
    IF result IS NULL THEN
        RAISE EXCEPTION 'Pool % does not exist', ipool_id;
    END IF;
    RETURN result;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.draw_pool_number(ipool_id integer, counter text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.draw_pool_number(ipool_id integer, counter text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.draw_pool_number(ipool_id integer, counter text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.draw_pool_number(ipool_id integer, counter text) TO zelto_user;
