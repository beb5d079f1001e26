-- after: 0001_base
-- Whether the login name is one of the names of the list (separated by commas, semicolons or
-- blanks), in any case: "BOB" is not listed by "BOBBY".
CREATE OR REPLACE FUNCTION quendrix.pl_dpv_user_listed(ilist text, iname text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT btrim(coalesce(iname, '')) <> ''
       AND upper(btrim(iname)) = ANY (regexp_split_to_array(upper(btrim(coalesce(ilist, ''))), '[\s,;]+'))
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_dpv_user_listed(ilist text, iname text) FROM PUBLIC;
