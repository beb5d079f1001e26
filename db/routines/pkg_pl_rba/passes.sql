-- after: 0065_assignment_intake
-- A value passes an "in" list when the list is blank or holds it, and a "not in" list when
-- the list does not hold it.
CREATE OR REPLACE FUNCTION pkg_pl_rba.passes(in_list text, not_in_list text, val text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT (pkg_pl_rba.list_blank(in_list) OR pkg_pl_rba.list_holds(in_list, val))
       AND NOT pkg_pl_rba.list_holds(not_in_list, val)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.passes(in_list text, not_in_list text, val text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.passes(in_list text, not_in_list text, val text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.passes(in_list text, not_in_list text, val text) TO zelto_user;
