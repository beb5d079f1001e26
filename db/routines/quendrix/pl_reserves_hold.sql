-- after: 0002_users_and_roles
-- Holds the listed slots for a dealer (icompany) or a dealer type (itype): only those not
-- blocked and held for neither.
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_hold(iids text, icompany bigint, itype integer)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    n integer;
BEGIN
    IF (icompany IS NULL) = (itype IS NULL) THEN
        RAISE EXCEPTION 'Give either a dealer or a dealer type';
    END IF;
    IF icompany IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pl_company C WHERE C.id = icompany) THEN
        RAISE EXCEPTION 'Dealer % is not a company this pool sees', icompany;
    END IF;
    UPDATE pl_auction_reserves SET company_id = icompany, company_type_id = itype
    WHERE id IN (SELECT pl_reserves_of(iids)) AND nvl(blocked, 0) = 0 AND company_id IS NULL AND company_type_id IS NULL;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_hold(iids text, icompany bigint, itype integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_hold(iids text, icompany bigint, itype integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_hold(iids text, icompany bigint, itype integer) TO zelto_user;
