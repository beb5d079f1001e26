-- after: 0065_assignment_intake
CREATE OR REPLACE FUNCTION pkg_pl_rba.list_blank(list text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT NOT EXISTS (SELECT 1 FROM unnest(string_to_array(coalesce(list, ''), ',')) AS item WHERE trim(item) <> '')
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.list_blank(list text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.list_blank(list text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.list_blank(list text) TO zelto_user;
