-- after: 0068_live_bidding
-- A ticket for the session's consoles on the bid server, valid for twelve hours.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    IF me.user_id IS NULL THEN
        RAISE EXCEPTION 'No session';
    END IF;
    DELETE FROM bc_ticket WHERE expires < now();
    sticket := encode(public.gen_random_bytes(24), 'hex');
    INSERT INTO bc_ticket (ticket_hash, user_id, user_name, pool_id, pool_code, expires)
    VALUES (public.digest(sticket, 'sha256'), me.user_id, me.user_name, me.pool_id, upper(me.pool_code),
            now() + interval '12 hours');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket character varying) TO zelto_user;
