-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.get_all_charges(iid numeric)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(sum(C.amount), 0)
    FROM pl_inventory_charges C
    JOIN pl_inventory I ON I.id = C.inventory_id
    WHERE C.inventory_id = iid
$function$;
REVOKE ALL ON FUNCTION quendrix.get_all_charges(iid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_all_charges(iid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_all_charges(iid numeric) TO zelto_user;
