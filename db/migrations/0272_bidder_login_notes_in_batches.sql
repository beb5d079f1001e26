-- The bid server writes the bidders' logins and logouts of the logging history a batch at a time
-- (all those of the last tenth of a second): when a whole sale's bidders come back at once, a
-- call and a commit for each would keep its database connections from the rest of their work.
-- A batch is one statement and so of one moment: the server sends a bidder's second note (a logout
-- and his login again) in the next batch.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pkg_pl_bidding.note_bidder_logins(iauctions integer[], ibidders integer[], iusernames varchar[],
                                                  iconnected boolean[])
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF cardinality(iauctions) IS DISTINCT FROM cardinality(ibidders)
       OR cardinality(iauctions) IS DISTINCT FROM cardinality(iusernames)
       OR cardinality(iauctions) IS DISTINCT FROM cardinality(iconnected) THEN
        RAISE EXCEPTION 'The notes of logins do not match';
    END IF;
    FOR i IN 1 .. coalesce(cardinality(iauctions), 0) LOOP
        PERFORM pkg_pl_bidding.note_bidder_login(iauctions[i], ibidders[i], iusernames[i], iconnected[i]);
    END LOOP;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.note_bidder_logins(integer[], integer[], varchar[], boolean[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.note_bidder_logins(integer[], integer[], varchar[], boolean[]) TO zelto_auth;
