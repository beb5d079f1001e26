-- after: 0002_users_and_roles
-- ---- The vendor plan of a vehicle ----
CREATE OR REPLACE FUNCTION quendrix.pl_list_has(list text, item text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT upper(btrim(coalesce(item, ''))) = ANY (SELECT upper(btrim(x)) FROM unnest(string_to_array(coalesce(list, ''), ',')) x)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_list_has(list text, item text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_list_has(list text, item text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_list_has(list text, item text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_list_has(list text, item text) TO zelto_user;
