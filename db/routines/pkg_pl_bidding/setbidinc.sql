-- after: 0068_live_bidding
-- Switches the split increment of the vehicle on the block on (10, 25 or 50) or off (0).
CREATE OR REPLACE FUNCTION pkg_pl_bidding.setbidinc(nauctionid bigint, nslid bigint, ninventoryid bigint, nbidinc integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF coalesce(nbidinc, 0) NOT IN (0, 10, 25, 50) THEN
        RAISE EXCEPTION 'A split increment is 10, 25 or 50 (0 switches it off), not %', nbidinc;
    END IF;
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line';
    END IF;
    UPDATE pl_auction_inventory ai SET bidinc = nullif(nbidinc, 0)
    WHERE ai.auction_id = nauctionid AND ai.sale_line_id = nslid AND ai.inventory_id = ninventoryid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not in this sale line', ninventoryid;
    END IF;
    PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, 'BIDINC',
        pkg_pl_bidding.bid_state(nauctionid, ninventoryid)
        || jsonb_build_object('status', line.virbid_status));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.setbidinc(nauctionid bigint, nslid bigint, ninventoryid bigint, nbidinc integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setbidinc(nauctionid bigint, nslid bigint, ninventoryid bigint, nbidinc integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setbidinc(nauctionid bigint, nslid bigint, ninventoryid bigint, nbidinc integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setbidinc(nauctionid bigint, nslid bigint, ninventoryid bigint, nbidinc integer) TO zelto_user;
