-- after: 0002_users_and_roles
-- Stock numbers are drawn through the pool's one numbering function (sessions cannot write the
-- counter themselves), skipping numbers a vehicle of the pool already carries.
CREATE OR REPLACE FUNCTION quendrix.pl_get_next_ctrl_num(pool_id integer, OUT result bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
BEGIN
    LOOP
        result := quendrix.draw_pool_number(pl_get_next_ctrl_num.pool_id, 'ctrl_num');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM pl_inventory i
                              WHERE i.pool_id = pl_get_next_ctrl_num.pool_id AND i.ctrl_num = result);
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_next_ctrl_num(pool_id integer, OUT result bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_ctrl_num(pool_id integer, OUT result bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_ctrl_num(pool_id integer, OUT result bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_ctrl_num(pool_id integer, OUT result bigint) TO zelto_user;
