-- Bid servers behind a balancer offer their clients to come back to a server directly, and all
-- the followers of one lane to the same server, whichever server they logged in on. For that
-- each server tells the others the address it takes clients at, on the same channel as its
-- bidder counts: "<server> direct <host>:<port>". The function still sends nothing else.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_bidding.tell_bidders(ipayload varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
BEGIN
    IF ipayload IS NULL OR octet_length(ipayload) > 7000
       OR (ipayload !~ '^[0-9a-f]{1,16} [0-9]{1,10} (((\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})(,(\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})*)?$'
           AND ipayload !~ '^[0-9a-f]{1,16} direct [A-Za-z0-9._:\[\]-]{1,255}:[0-9]{1,5}$') THEN
        RAISE EXCEPTION 'Not a count of bidders: %', left(ipayload, 100);
    END IF;
    PERFORM pg_notify('zelto_vb_users', ipayload);
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.tell_bidders(varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.tell_bidders(varchar) TO zelto_auth;
