-- after: 0002_users_and_roles
-- A party of the wholesale record: name 35, licence 15, address 35, city 20, state 2, ZIP 9 (no
-- "-"); blanks for a party that is not there. Folded into its caller as the field makers are.
CREATE OR REPLACE FUNCTION quendrix.pl_fixed_party(name text, licence text, address text, city text, state text, zip text)
 RETURNS TABLE(name_field text, licence_field text, address_field text, city_field text, state_field text, zip_field text)
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT quendrix.pl_fixed_text(name, 35), quendrix.pl_fixed_text(licence, 15), quendrix.pl_fixed_text(address, 35),
           quendrix.pl_fixed_text(city, 20), quendrix.pl_fixed_text(state, 2),
           quendrix.pl_fixed_text(pg_catalog.replace(zip, '-', ''), 9)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_fixed_party(name text, licence text, address text, city text, state text, zip text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_party(name text, licence text, address text, city text, state text, zip text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_party(name text, licence text, address text, city text, state text, zip text) TO zelto_user;
