-- after: 2900_routines_take_64_bit_keys
-- The vendor companies of a domain, of one company type or (0) of every type.
CREATE OR REPLACE FUNCTION quendrix.pl_domain_vendors(idomain integer, atype integer)
 RETURNS SETOF bigint
 LANGUAGE sql
 STABLE
AS $function$
    SELECT C.id FROM quendrix.pl_company C
    WHERE C.domain_id = idomain AND nvl(C.is_vendor, 1) <> 0 AND (atype = 0 OR C.company_type_id = atype)
    ORDER BY C.id
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_domain_vendors(idomain integer, atype integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_domain_vendors(idomain integer, atype integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_domain_vendors(idomain integer, atype integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_domain_vendors(idomain integer, atype integer) TO zelto_user;
