-- Bid entry: the sale a clerk enters on an auction vehicle is mirrored on the vehicle, and a
-- paid sale stays as it was paid (so usp_pl_clear_bid, too, leaves a paid vehicle alone).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A vehicle sold in its auction carries the sale (date of the auction, buyer, amount, fee), so
-- that every window sees it sold and a second sale of it is refused; usp_pl_clear_bid takes it
-- off again. A paid sale cannot be changed: the buyer paid for that result.
CREATE FUNCTION pl_auction_inventory_sale() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF nvl(OLD.is_paid, 0) = 1
       AND (NEW.bid_amount IS DISTINCT FROM OLD.bid_amount OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id
            OR NEW.buyer_auction_id IS DISTINCT FROM OLD.buyer_auction_id OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
            OR nvl(NEW.is_sold, 0) IS DISTINCT FROM nvl(OLD.is_sold, 0) OR NEW.willcall IS DISTINCT FROM OLD.willcall
            OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date) THEN
        RAISE EXCEPTION 'The vehicle is paid: its sale cannot be changed.';
    END IF;
    IF nvl(NEW.is_sold, 0) = 1 AND (nvl(OLD.is_sold, 0) <> 1 OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
                                    OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee) THEN
        UPDATE pl_inventory I
        SET sale_date = (SELECT A.the_date FROM pl_auction A WHERE A.id = NEW.auction_id),
            buyer_id = NEW.buyer_id, bid_amt = NEW.bid_amount, bid_paid = NEW.sale_amount, buyer_fee = NEW.buyer_fee
        WHERE I.id = NEW.inventory_id AND nvl(I.auction_id, NEW.auction_id) = NEW.auction_id;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER pl_auction_inventory_sale
    BEFORE UPDATE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_sale();

-- Registers the high bidders of the auction's on-line bids (proxy winners) as its on-line
-- bidders, each under a paddle of its own; those registered already keep theirs. The counts are
-- the on-line bidders of the auction and its vehicles with an on-line bid.
CREATE FUNCTION pl_add_auction_online_buyers(ipoolid integer, iauctionid integer,
                                             OUT oonlinebuyerscount integer, OUT oonlinebidscount integer)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    winner integer;
BEGIN
    FOR winner IN
        SELECT DISTINCT AI.biduserid
        FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
        WHERE AI.auction_id = iauctionid AND A.pool_id = ipoolid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0
          AND NOT EXISTS (SELECT 1 FROM pl_auction_buyers AB WHERE AB.auction_id = iauctionid AND AB.buyer_id = AI.biduserid)
    LOOP
        PERFORM pl_auction_register_bidder(iauctionid, winner, 1);
    END LOOP;
    SELECT count(*) INTO oonlinebuyerscount FROM pl_auction_buyers AB
    WHERE AB.auction_id = iauctionid AND AB.online_bidder = 1;
    SELECT count(*) INTO oonlinebidscount FROM pl_auction_inventory AI
    WHERE AI.auction_id = iauctionid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0;
END
$$;

REVOKE ALL ON FUNCTION pl_add_auction_online_buyers(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_add_auction_online_buyers(integer, integer) TO zelto_user, zelto_admin;
