-- after: 2900_routines_take_64_bit_keys
-- The vendor offices a report's :predicate names, as the parameter dialog builds it: all vendor
-- offices of a domain, of one vendor company, of one region, or one office id. Report SQL binds
-- the predicate as text and reads the offices here ("I.filing_id IN (SELECT pl_report_offices(
-- :predicate))"); any other text names no office. Runs as the session, so only the offices of
-- the session's domains come back.
CREATE OR REPLACE FUNCTION quendrix.pl_report_offices(predicate text)
 RETURNS SETOF bigint
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
DECLARE
    m text[];
BEGIN
    m := regexp_match(predicate, '^select id from pl_orgbox where type=1 and company_id in \(select id from pl_company where domain_id=(-?\d+) and is_vendor=1\) ?$');
    IF m IS NOT NULL THEN
        RETURN QUERY SELECT O.id FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id
                     WHERE O.type = 1 AND C.domain_id = m[1]::integer AND C.is_vendor = 1;
        RETURN;
    END IF;
    m := regexp_match(predicate, '^select id from pl_orgbox where type=1 and company_id=(-?\d+) ?$');
    IF m IS NOT NULL THEN
        RETURN QUERY SELECT O.id FROM pl_orgbox O WHERE O.type = 1 AND O.company_id = m[1]::integer;
        RETURN;
    END IF;
    m := regexp_match(predicate, '^select id from pl_orgbox where type=1 and id in \(select child_orgbox_id from pl_orgbox_relationship where parent_orgbox_id=(-?\d+)\) ?$');
    IF m IS NOT NULL THEN
        RETURN QUERY SELECT O.id FROM pl_orgbox O
                     WHERE O.type = 1 AND O.id IN (SELECT R.child_orgbox_id FROM pl_orgbox_relationship R
                                                   WHERE R.parent_orgbox_id = m[1]::integer);
        RETURN;
    END IF;
    m := regexp_match(predicate, '^\s*(-?\d+)\s*$');
    IF m IS NOT NULL THEN
        RETURN QUERY SELECT O.id FROM pl_orgbox O WHERE O.type = 1 AND O.id = m[1]::integer;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_offices(predicate text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_offices(predicate text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_offices(predicate text) TO zelto_user;
