-- after: 0065_assignment_intake
-- Whether a comma list restricts nothing (blank) or holds the value (items trimmed, any case).
CREATE OR REPLACE FUNCTION pkg_pl_rba.list_holds(list text, val text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT EXISTS (SELECT 1 FROM unnest(string_to_array(upper(list), ',')) AS item
                   WHERE trim(item) <> '' AND trim(item) = upper(trim(coalesce(val, ''))))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.list_holds(list text, val text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.list_holds(list text, val text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.list_holds(list text, val text) TO zelto_user;
