-- after: 0002_users_and_roles
-- ---- No Sale at bid entry --------------------------------------------------------------------
-- Bid entry's No Sale: from the row as the clerk read it (sold mark, buyer, bid amount), under
-- the sale line's lock; refused for a vehicle sold in this auction, or carrying a sale date while
-- this auction is its current one (with who sold it), for a result entered meanwhile, and while
-- bidding on the vehicle is open at a console, which ends it there. A vehicle sold in another
-- auction, its current one, may still be marked no sale here.
CREATE OR REPLACE FUNCTION quendrix.pl_bid_entry_no_sale(iauctionid bigint, iinventoryid bigint, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
BEGIN
    IF nvl(ai.is_sold, 0) = 1 OR EXISTS (SELECT 1 FROM pl_inventory i WHERE i.id = iinventoryid
                                         AND i.auction_id = iauctionid AND i.sale_date IS NOT NULL) THEN
        PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    END IF;
    IF nvl(ai.is_sold, 0) IS DISTINCT FROM nvl(iwassold, 0) OR ai.buyer_id IS DISTINCT FROM iwasbuyerid
       OR ai.bid_amount IS DISTINCT FROM nwasbidamount THEN
        RAISE EXCEPTION '%', format('The result of this vehicle was changed%s%s since you read it: read it again.',
            CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
            CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its No Sale is given there.';
    END IF;
    UPDATE pl_auction_inventory x
    SET no_sale_date = (SELECT a.the_date FROM pl_auction a WHERE a.id = iauctionid)
    WHERE x.id = ai.id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bid_entry_no_sale(iauctionid bigint, iinventoryid bigint, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bid_entry_no_sale(iauctionid bigint, iinventoryid bigint, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bid_entry_no_sale(iauctionid bigint, iinventoryid bigint, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric) TO zelto_user;
