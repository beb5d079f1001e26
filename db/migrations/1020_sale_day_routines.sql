-- The sale day's own steps through the judge of a sale: the on-line winners registered and the
-- auction stamped in one call; a sale line opened for live bidding without silently taking it
-- from another client; a will call's confirm judged against what the clerk read (a decline
-- made meanwhile is not overturned); bid entry's No Sale and the quick sale under the sale
-- line's lock, refused while the vehicle is on the block; and a vehicle that sells loses its
-- no-sale mark.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Print Clerk's List With Online Bids ---------------------------------------------------

-- Registers the high bidders of the auction's on-line bids (proxy winners) as its on-line
-- bidders, each under a paddle of its own (those registered already keep theirs), and stamps
-- the auction as having its on-line bidders added, which opens bid entry, the will-call desks
-- and the virtual-bidding menu for it. The counts are the on-line bidders of the auction and its
-- vehicles with an on-line bid. An auction of another pool is not found: nothing happens.
CREATE OR REPLACE FUNCTION pl_add_auction_online_buyers(ipoolid integer, iauctionid integer,
                                                        OUT oonlinebuyerscount integer, OUT oonlinebidscount integer)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    winner integer;
BEGIN
    oonlinebuyerscount := 0;
    oonlinebidscount := 0;
    -- The row policy keeps a session to its pool's auctions; the lock keeps two clerks' runs
    -- from handing one winner two paddles.
    PERFORM 1 FROM pl_auction A WHERE A.id = iauctionid AND A.pool_id = ipoolid FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    FOR winner IN
        SELECT DISTINCT AI.biduserid
        FROM pl_auction_inventory AI
        WHERE AI.auction_id = iauctionid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0
          AND NOT EXISTS (SELECT 1 FROM pl_auction_buyers AB WHERE AB.auction_id = iauctionid AND AB.buyer_id = AI.biduserid)
    LOOP
        PERFORM pl_auction_register_bidder(iauctionid, winner, 1);
    END LOOP;
    UPDATE pl_auction SET date_online_bidders_added = sysdate() WHERE id = iauctionid;
    SELECT count(*) INTO oonlinebuyerscount FROM pl_auction_buyers AB
    WHERE AB.auction_id = iauctionid AND AB.online_bidder = 1;
    SELECT count(*) INTO oonlinebidscount FROM pl_auction_inventory AI
    WHERE AI.auction_id = iauctionid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0;
END
$$;

-- ---- Opening a sale line for live bidding ----------------------------------------------------

-- The console's opening of a sale line: it takes the line for the calling session (status 9).
-- A line that another live session holds is taken over only when the clerk asked for it
-- (ITAKEOVER 1, after the "ALREADY ACTIVATED" questions): two clients that both read the line
-- as closed (two auto-auctioneers started at once) cannot both become its auctioneer; the second
-- is told who holds it. A lease whose session ended is free.
CREATE FUNCTION pkg_pl_bidding.open_sale_line(nauctionid integer, nslid integer, itakeover integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
    holder varchar;
BEGIN
    IF nvl(itakeover, 0) = 0 AND nvl(line.virbid_status, 0) <> 0 AND line.lease_pid IS NOT NULL
       AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false)
       -- A backend of that number still running, started when the lease was taken (a start
       -- hidden from this role counts as the same).
       AND EXISTS (SELECT 1 FROM pg_stat_get_activity(line.lease_pid) a
                   WHERE a.pid = line.lease_pid AND (a.backend_start IS NULL OR a.backend_start = line.lease_backend_start)) THEN
        SELECT coalesce((SELECT s.user_name FROM app_session_identity s
                         WHERE s.pid = line.lease_pid AND s.backend_start = line.lease_backend_start),
                        (SELECT u.username FROM app_users u WHERE u.id = line.lease_user_id))
        INTO holder;
        RAISE EXCEPTION 'The sale line is ALREADY ACTIVATED for virtual bidding by % since %: it is not taken over without asking.',
            coalesce(holder, 'user ' || line.lease_user_id, 'another client'),
            coalesce(to_char(line.lease_date, 'MM/DD/YYYY HH24:MI:SS'), '?')
            USING ERRCODE = 'lock_not_available';
    END IF;
    PERFORM pkg_pl_bidding.setsalelinestatus(nauctionid, nslid, 0, 9);
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.open_sale_line(integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.open_sale_line(integer, integer, integer) TO zelto_user, zelto_admin;

-- ---- Will call and IF ------------------------------------------------------------------------

-- Who declined a will call or IF and when, for the refusal of a confirm made from an older
-- reading. Stamped by the trigger below whoever writes the decline.
ALTER TABLE pl_auction_inventory ADD COLUMN declined_by varchar(50), ADD COLUMN declined_date timestamp;

CREATE FUNCTION pl_auction_inventory_declined() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NEW.willcall_choice = 'Declined' AND OLD.willcall_choice IS DISTINCT FROM 'Declined' THEN
        NEW.declined_by := coalesce((session_identity()).user_name, session_user::varchar);
        NEW.declined_date := sysdate();
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_declined() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_declined
    BEFORE UPDATE OF willcall_choice ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_declined();

-- The seller's "Confirm" or the buyer's "Accepted" of a will call or IF sells it at the sale
-- amount the desk asked for (with the buyer fee the desk shows, or the one the row has), from the
-- will call and its choice as the clerk read them: an answer recorded meanwhile (a decline above
-- all) is not overturned by an older screen. A vehicle that sells keeps no no-sale mark.
DROP FUNCTION pl_confirm_conditional_sale(integer, integer, varchar, numeric);
CREATE FUNCTION pl_confirm_conditional_sale(iauctionid integer, iinventoryid integer, schoice varchar, nsaleamount numeric,
                                            nbuyerfee numeric, swaswillcall varchar, swaschoice varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
BEGIN
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.willcall_choice, '') = 'Declined' AND nvl(swaschoice, '') <> 'Declined' THEN
        RAISE EXCEPTION '%', format('This vehicle was declined%s%s since you read it: read it again.',
            CASE WHEN ai.declined_by IS NOT NULL THEN ' by ' || ai.declined_by END,
            CASE WHEN ai.declined_date IS NOT NULL THEN ' on ' || to_char(ai.declined_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF nvl(ai.willcall, '') IS DISTINCT FROM nvl(swaswillcall, '') OR nvl(ai.willcall_choice, '') IS DISTINCT FROM nvl(swaschoice, '') THEN
        RAISE EXCEPTION '%', format('The will call of this vehicle was changed%s%s since you read it: read it again.',
            CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
            CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF nvl(ai.willcall, '') NOT IN ('Yes', 'Called') OR ai.buyer_id IS NULL THEN
        RAISE EXCEPTION 'It is NOT a WillCall / IF Vehicle. There is nothing to process!';
    END IF;
    IF schoice IS NULL OR schoice NOT IN ('Confirm', 'Accepted') THEN
        RAISE EXCEPTION 'A will call is sold on the seller''s Confirm or the buyer''s Accept, not on "%".', schoice;
    END IF;
    IF nsaleamount IS NULL OR nsaleamount < 0 THEN
        RAISE EXCEPTION 'Enter the sale amount to sell this vehicle.' USING ERRCODE = 'check_violation';
    END IF;
    IF nbuyerfee < 0 THEN
        RAISE EXCEPTION 'A buyer fee cannot be negative.' USING ERRCODE = 'check_violation';
    END IF;
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its sale is settled there.';
    END IF;
    PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
    UPDATE pl_auction_inventory x
    SET willcall = 'Called', willcall_choice = schoice, is_sold = 1, sale_amount = nsaleamount,
        buyer_fee = coalesce(nbuyerfee, x.buyer_fee),
        no_sale_date = NULL, entered_nosale_date = NULL,
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE x.id = ai.id;
    PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
END
$$;
REVOKE ALL ON FUNCTION pl_confirm_conditional_sale(integer, integer, varchar, numeric, numeric, varchar, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_confirm_conditional_sale(integer, integer, varchar, numeric, numeric, varchar, varchar) TO zelto_user, zelto_admin;

-- A sale recorded by bid entry or a console ends a no sale entered before it (a declined will
-- call marked no sale, then sold after all): a sold vehicle is never also unsold.
CREATE FUNCTION pl_auction_inventory_sold_is_no_no_sale() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF nvl(NEW.is_sold, 0) = 1 AND nvl(OLD.is_sold, 0) <> 1 THEN
        NEW.no_sale_date := NULL;
        NEW.entered_nosale_date := NULL;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_sold_is_no_no_sale() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_sold_is_no_no_sale
    BEFORE UPDATE OF is_sold ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_sold_is_no_no_sale();

-- ---- No Sale at bid entry --------------------------------------------------------------------

-- Bid entry's No Sale: from the row as the clerk read it (sold mark, buyer, bid amount), under
-- the sale line's lock; refused for a sold vehicle (with who sold it), for a result entered
-- meanwhile, and while bidding on the vehicle is open at a console, which ends it there.
CREATE FUNCTION pl_bid_entry_no_sale(iauctionid integer, iinventoryid integer,
                                     iwassold integer, iwasbuyerid integer, nwasbidamount numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
BEGIN
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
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
$$;
REVOKE ALL ON FUNCTION pl_bid_entry_no_sale(integer, integer, integer, integer, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_bid_entry_no_sale(integer, integer, integer, integer, numeric) TO zelto_user, zelto_admin;

-- What a session writes itself to the result of a vehicle on the block with bidding open (the
-- buyer fee and will-call editors of bid entry, a desk's decline or no sale) is refused: the
-- console settles that vehicle. The sale and bidding routines write as the owner, under the
-- sale line's lock, and are not judged here.
CREATE FUNCTION pl_auction_inventory_not_while_bidding() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF (NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee OR NEW.tax_fee IS DISTINCT FROM OLD.tax_fee
        OR NEW.internet_fee IS DISTINCT FROM OLD.internet_fee OR NEW.willcall IS DISTINCT FROM OLD.willcall
        OR NEW.willcall_choice IS DISTINCT FROM OLD.willcall_choice OR NEW.counter_offer_amount IS DISTINCT FROM OLD.counter_offer_amount
        OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id
        OR NEW.bid_amount IS DISTINCT FROM OLD.bid_amount)
       AND EXISTS (SELECT 1 FROM pl_auction_sale_line asl
                   WHERE asl.auction_id = OLD.auction_id AND asl.sale_line_id = OLD.sale_line_id
                     AND asl.virbid_inventory_id = OLD.inventory_id AND asl.virbid_status = 2) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its result is entered there.'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_not_while_bidding() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_not_while_bidding
    BEFORE UPDATE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_not_while_bidding();

-- ---- QSale -----------------------------------------------------------------------------------

-- A quick sale at the vehicle's fixed price sells as every other sale does: a vehicle in an
-- auction is sold under its sale line's lock, and not while it is on the block of a console or
-- sold there. It runs with the owner's rights for that lock, so it checks the pool (a user
-- session's; the servers' own connections and maintenance reach every pool, as before) and the
-- buyer itself.
CREATE OR REPLACE FUNCTION pkg_pl_qsale.qsale_car(inventoryid integer, buyerid integer, aliasid integer, OUT sresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    me integer := session_pool_id();
    car pl_inventory%ROWTYPE;
    buyer_domain integer;
    auction integer;
    lane integer;
    line pl_auction_sale_line;
    sold varchar;
BEGIN
    sresult := '';
    SELECT i.auction_id INTO auction FROM pl_inventory i
    WHERE i.id = qsale_car.inventoryid AND (i.pool_id = me OR (me IS NULL AND NOT pkg_pl_sale.session_connection()));
    IF NOT FOUND THEN
        sresult := 'The vehicle was not found.';
        RETURN;
    END IF;
    -- The sale line first, then the vehicle: the order every sale routine keeps.
    SELECT ai.sale_line_id INTO lane FROM pl_auction_inventory ai
    WHERE ai.auction_id = auction AND ai.inventory_id = qsale_car.inventoryid;
    IF FOUND THEN
        line := pkg_pl_sale.lock_line(auction, qsale_car.inventoryid);
        PERFORM pkg_pl_sale.lock_row(auction, qsale_car.inventoryid);
        IF pkg_pl_sale.bidding_open(line, qsale_car.inventoryid) THEN
            sresult := 'Bidding is open on this vehicle at a console: its sale is settled there.';
            RETURN;
        END IF;
        IF line.virbid_inventory_id IS NOT DISTINCT FROM qsale_car.inventoryid AND line.virbid_status IN (1, 3, 8) THEN
            sresult := 'The vehicle is on the block of a bidding console: it is sold or taken off there.';
            RETURN;
        END IF;
        sold := pkg_pl_sale.sold_text(auction, qsale_car.inventoryid);
        IF sold IS NOT NULL THEN
            sresult := sold;
            RETURN;
        END IF;
    END IF;
    SELECT * INTO car FROM pl_inventory i WHERE i.id = qsale_car.inventoryid FOR UPDATE;
    IF car.sale_date IS NOT NULL THEN
        sresult := 'The vehicle is already sold.';
        RETURN;
    END IF;
    IF nvl(car.qsale_flag, 0) < 1 OR nvl(car.qsale_amount, 0) <= 0 THEN
        sresult := 'The vehicle is not offered for QSale at a price.';
        RETURN;
    END IF;
    IF (car.qsale_start_date IS NOT NULL AND trunc(sysdate()) < trunc(car.qsale_start_date))
       OR (car.qsale_end_date IS NOT NULL AND trunc(sysdate()) > trunc(car.qsale_end_date)) THEN
        sresult := 'The QSale of the vehicle is not open today.';
        RETURN;
    END IF;
    IF nvl(car.legal_hold, 0) <> 0 THEN
        sresult := 'The vehicle is on legal hold.';
        RETURN;
    END IF;
    SELECT p.buyer_domain_id INTO buyer_domain FROM pl_pool p WHERE p.id = car.pool_id;
    IF NOT EXISTS (SELECT 1 FROM vw_pl_buyer_orgbox b
                   WHERE b.id = qsale_car.buyerid AND b.domain_id = buyer_domain
                     AND nvl(b.company_active, 0) > 0 AND nvl(b.active, 0) > 0)
       OR (aliasid IS NOT NULL AND aliasid <> buyerid) THEN
        sresult := 'The buyer is not an active buyer of the pool.';
        RETURN;
    END IF;
    -- The fixed price is both the bid and the sale amount: buyer fees, the buyer's total and the
    -- proceeds are figured on the sale amount.
    UPDATE pl_inventory
    SET sale_date = sysdate(), buyer_id = qsale_car.buyerid, bid_amt = car.qsale_amount, bid_paid = car.qsale_amount
    WHERE id = car.id;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_qsale.qsale_car(integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_qsale.qsale_car(integer, integer, integer) TO zelto_user, zelto_admin;
