-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_get_next_check_num(pool_id integer, OUT result bigint)
 RETURNS bigint
 LANGUAGE sql
AS $function$ SELECT quendrix.draw_pool_number(pool_id, 'check_num') $function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_next_check_num(pool_id integer, OUT result bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_check_num(pool_id integer, OUT result bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_check_num(pool_id integer, OUT result bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_next_check_num(pool_id integer, OUT result bigint) TO zelto_user;
