-- after: 2270_console_bid_keys
-- Deletes the bid keys made more than 48 hours ago; called by the bid server every hour and at
-- its start (several servers may call it at once: each deletes what the others left). A key is
-- needed while its bid may be sent again or asked about: a bidder program does so once it is
-- back after a lost connection, within minutes. The bound is far beyond that, and beyond the
-- point where a resend could be taken again anyway: internet bids are taken only for today's
-- auctions, and 48 hours after a key was made it is another day in any time zone, a change of
-- summer time included (the 12-hour ticket of the login that sent it has ended as well). The
-- bound is here, not an argument, so no caller can prune a key a bidder may still ask about.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.prune_bid_keys(OUT rpruned bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    DELETE FROM vb_bid_key WHERE made_at < now() - interval '48 hours';
    GET DIAGNOSTICS rpruned = ROW_COUNT;
    -- The consoles' keys are sent again within the same minutes, and kept as long.
    DELETE FROM vb_console_bid_key WHERE made_at < now() - interval '48 hours';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.prune_bid_keys(OUT rpruned bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.prune_bid_keys(OUT rpruned bigint) TO zelto_auth;
