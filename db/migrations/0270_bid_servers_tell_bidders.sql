-- Several bid servers may serve the same auctions behind one address. Each tells the others how
-- many internet bidders follow which lanes of an auction on it, so that every console and bidder
-- sees the count of all of them: a notification on the channel zelto_vb_users,
-- "<server> <auction> <lanes>=<bidders>,..." (lanes "*" for every lane, else ids joined by '+').
-- The servers' login role may not notify directly; it goes through this function, which sends
-- nothing but a payload of that form.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pkg_pl_bidding.tell_bidders(ipayload varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF ipayload IS NULL OR octet_length(ipayload) > 7000
       OR ipayload !~ '^[0-9a-f]{1,16} [0-9]{1,10} (((\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})(,(\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})*)?$' THEN
        RAISE EXCEPTION 'Not a count of bidders: %', left(ipayload, 100);
    END IF;
    PERFORM pg_notify('zelto_vb_users', ipayload);
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.tell_bidders(varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.tell_bidders(varchar) TO zelto_auth;
