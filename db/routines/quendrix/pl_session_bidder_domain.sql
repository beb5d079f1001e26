-- after: 0001_base
-- The bidder's domain when it is a bidder the session may reach; raises otherwise.
CREATE OR REPLACE FUNCTION quendrix.pl_session_bidder_domain(ibidder bigint)
 RETURNS integer
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    domain integer;
BEGIN
    SELECT c.domain_id INTO domain
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidder AND o.type = 6;
    IF NOT coalesce(domain = ANY (session_domain_ids()::integer[]), false) THEN
        RAISE EXCEPTION 'No such bidder: %', ibidder USING ERRCODE = 'no_data_found';
    END IF;
    RETURN domain;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_session_bidder_domain(ibidder bigint) FROM PUBLIC;
