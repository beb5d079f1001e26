-- after: 0068_live_bidding
-- The vehicle on the console's block leaves it unsold, and is marked no sale on the auction's
-- date, in one step under the sale line's lock: refused to a console that no longer holds the
-- line (another took it over), for a vehicle that is not the one on the block (the console's
-- screen is stale), and for a vehicle sold meanwhile, with who sold it.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.console_no_sale(nauctionid bigint, nslid bigint, ninventoryid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line: this one cannot give its vehicle No Sale.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF ninventoryid IS NULL OR line.virbid_inventory_id IS DISTINCT FROM ninventoryid OR NOT line.virbid_status IN (1, 2, 3, 8) THEN
        RAISE EXCEPTION 'The vehicle is not on the block of this sale line: read the sale line again.';
    END IF;
    PERFORM pkg_pl_sale.lock_row(nauctionid, ninventoryid);
    PERFORM pkg_pl_sale.refuse_sold(nauctionid, ninventoryid);
    PERFORM pkg_pl_bidding.setsalelinestatus(nauctionid, nslid, ninventoryid, 4);
    UPDATE pl_auction_inventory x
    SET no_sale_date = (SELECT a.the_date FROM pl_auction a WHERE a.id = nauctionid)
    WHERE x.auction_id = nauctionid AND x.inventory_id = ninventoryid AND x.sale_line_id = nslid;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.console_no_sale(nauctionid bigint, nslid bigint, ninventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.console_no_sale(nauctionid bigint, nslid bigint, ninventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.console_no_sale(nauctionid bigint, nslid bigint, ninventoryid bigint) TO zelto_user;
