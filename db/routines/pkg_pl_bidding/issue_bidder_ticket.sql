-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.issue_bidder_ticket(ibidder bigint, OUT sticket character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    DELETE FROM bc_bidder_ticket WHERE expires < now();
    sticket := encode(public.gen_random_bytes(24), 'hex');
    INSERT INTO bc_bidder_ticket (ticket_hash, bidder_id, expires)
    VALUES (public.digest(sticket, 'sha256'), ibidder, now() + interval '12 hours');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.issue_bidder_ticket(ibidder bigint, OUT sticket character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.issue_bidder_ticket(ibidder bigint, OUT sticket character varying) TO zelto_auth;
