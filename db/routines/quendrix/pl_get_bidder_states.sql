-- after: 0002_users_and_roles
-- The states a bidder's company buys from: the states of the addresses of its bidders, in order,
-- joined by commas; empty when there are none.
CREATE OR REPLACE FUNCTION quendrix.pl_get_bidder_states(ibidderid bigint, OUT sstates text)
 RETURNS text
 LANGUAGE sql
 STABLE
AS $function$
    SELECT coalesce(string_agg(DISTINCT upper(trim(o.state)), ', '), '')
    FROM pl_orgbox b
    JOIN pl_orgbox o ON o.company_id = b.company_id
    WHERE b.id = ibidderid AND nullif(trim(o.state), '') IS NOT NULL
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_bidder_states(ibidderid bigint, OUT sstates text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_bidder_states(ibidderid bigint, OUT sstates text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_bidder_states(ibidderid bigint, OUT sstates text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_bidder_states(ibidderid bigint, OUT sstates text) TO zelto_user;
