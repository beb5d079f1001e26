-- after: 0002_users_and_roles
-- The next stock number of the pool, passing over numbers a vehicle of the pool already has.
-- A session draws only its own pool's numbers.
CREATE OR REPLACE FUNCTION quendrix.ufn_pl_get_next_ctrl_num(ipoolid integer)
 RETURNS bigint
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT n.result FROM quendrix.pl_get_next_ctrl_num(ipoolid) AS n $function$;
REVOKE ALL ON FUNCTION quendrix.ufn_pl_get_next_ctrl_num(ipoolid integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.ufn_pl_get_next_ctrl_num(ipoolid integer) TO zelto_auth;
