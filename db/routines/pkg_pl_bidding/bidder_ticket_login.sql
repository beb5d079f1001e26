-- after: 0068_live_bidding
-- The bidder behind a login that shows one of his tickets, for active approved bidders only (as
-- bidder_login finds them); of the domains with a login of that name, the ticket's bidder's.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_ticket_login(ilogin character varying, iticket character varying)
 RETURNS integer
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT b.bidder_id
    FROM pkg_pl_bidding.bidder_login(ilogin) b
    JOIN bc_bidder_ticket t ON t.bidder_id = b.bidder_id
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_ticket_login(ilogin character varying, iticket character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_ticket_login(ilogin character varying, iticket character varying) TO zelto_auth;
