-- after: 2900_routines_take_64_bit_keys
-- The offices a dealer's or a vendor's sale-day results cover: a bare orgbox id names one office
-- when it is an office, else the offices of the company that owns it (a dealer's representative);
-- any other text is one of the report dialog's vendor choices (pl_report_offices).
CREATE OR REPLACE FUNCTION quendrix.pl_report_result_offices(predicate text)
 RETURNS SETOF bigint
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
    SELECT O.id FROM pl_orgbox OB JOIN pl_orgbox O ON O.company_id = OB.company_id AND O.type = 1
    WHERE predicate ~ '^\s*\d+\s*$' AND OB.id = cast(trim(predicate) AS integer)
      AND (OB.type <> 1 OR O.id = OB.id)
    UNION
    SELECT pl_report_offices(predicate) WHERE predicate !~ '^\s*\d+\s*$'
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_result_offices(predicate text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_result_offices(predicate text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_result_offices(predicate text) TO zelto_user;
