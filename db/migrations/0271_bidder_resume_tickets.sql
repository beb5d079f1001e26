-- An internet bidder who logged in with his password gets a ticket from the bid server, with which
-- he logs in again (on any bid server of the auction) without the slow password check: when a
-- whole sale's bidders lose their connections at once, two thousand password checks would hold
-- them all out for many seconds. A ticket is random, kept only as its hash with the bidder and an
-- expiry of twelve hours, and counts only for a login that is still an active, approved bidder's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE bc_bidder_ticket (
    ticket_hash bytea PRIMARY KEY,
    bidder_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    expires timestamptz NOT NULL
);
CREATE INDEX bc_bidder_ticket_expires_ix ON bc_bidder_ticket (expires);
COMMENT ON TABLE bc_bidder_ticket IS 'owner: server';
REVOKE ALL ON bc_bidder_ticket FROM PUBLIC, zelto_user, zelto_admin;

CREATE FUNCTION pkg_pl_bidding.issue_bidder_ticket(ibidder integer, OUT sticket varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    DELETE FROM bc_bidder_ticket WHERE expires < now();
    sticket := encode(public.gen_random_bytes(24), 'hex');
    INSERT INTO bc_bidder_ticket (ticket_hash, bidder_id, expires)
    VALUES (public.digest(sticket, 'sha256'), ibidder, now() + interval '12 hours');
END
$$;

-- The bidder behind a login that shows one of his tickets, for active approved bidders only (as
-- bidder_login finds them).
CREATE FUNCTION pkg_pl_bidding.bidder_ticket_login(ilogin varchar, iticket varchar) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT b.bidder_id
    FROM pkg_pl_bidding.bidder_login(ilogin) b
    JOIN bc_bidder_ticket t ON t.bidder_id = b.bidder_id
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
$$;

REVOKE ALL ON FUNCTION pkg_pl_bidding.issue_bidder_ticket(integer), pkg_pl_bidding.bidder_ticket_login(varchar, varchar)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.issue_bidder_ticket(integer), pkg_pl_bidding.bidder_ticket_login(varchar, varchar)
    TO zelto_auth;
