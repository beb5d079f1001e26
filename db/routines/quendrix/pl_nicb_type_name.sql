-- after: 0002_users_and_roles
-- The salvage type names in the order of a vehicle's nicb_type number.
CREATE OR REPLACE FUNCTION quendrix.pl_nicb_type_name(inicb integer)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT (ARRAY['Vehicle', 'Boat', 'Motorcycle', 'Trailer', 'Constraction', 'Farm', 'Snowmobile', 'Parts', 'Other'])[inicb + 1]
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_nicb_type_name(inicb integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_nicb_type_name(inicb integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_nicb_type_name(inicb integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_nicb_type_name(inicb integer) TO zelto_user;
