-- Every way a sale day records a result goes through one routine of the server, under the sale
-- line's lock (the lock every bid takes): the clerk's settlement at the live console (the winning
-- bid dialog), the auto-auctioneer's, the whole-car Sold and IF, bid entry after the sale, and the
-- seller's or buyer's yes to a will call or IF. A console settles only a vehicle whose bidding it
-- stopped itself (status gone or sold, its own lease), at the high bid the database took and to
-- the internet bidder who holds it; bid entry's write is refused when the row changed since the
-- clerk read it, naming who sold the vehicle, when and for how much.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Refuses a vehicle already sold here or in another auction, with the sale's own words.
CREATE FUNCTION pkg_pl_sale.refuse_sold(iauction integer, iinventory integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    sold varchar := pkg_pl_sale.sold_text(iauction, iinventory);
BEGIN
    IF sold IS NOT NULL THEN
        RAISE EXCEPTION '%', sold USING ERRCODE = 'check_violation';
    END IF;
END
$$;

-- A console's settlement needs the vehicle on the block of the sale line, its bidding stopped
-- (gone, or sold while the clerk settles it) by this very session's lease.
CREATE FUNCTION pkg_pl_sale.require_stopped(line pl_auction_sale_line, iinventory integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line: this one cannot settle its vehicle.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF line.virbid_inventory_id IS DISTINCT FROM iinventory THEN
        RAISE EXCEPTION 'The vehicle is not on the block of this sale line.';
    END IF;
    IF line.virbid_status NOT IN (3, 8) THEN
        RAISE EXCEPTION 'Bidding on the vehicle is not stopped: it is settled after Gone.';
    END IF;
END
$$;

-- The internet bidder who holds the high bid buys: a console sells to no one else.
CREATE FUNCTION pkg_pl_sale.require_winner(ai pl_auction_inventory, ibuyer integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    holder varchar;
BEGIN
    IF nvl(ai.biduserid, 0) >= 2 AND ibuyer IS DISTINCT FROM ai.biduserid THEN
        SELECT coalesce(ab.paddle_num::text, c.code, ai.biduserid::text) INTO holder
        FROM pl_orgbox o
        LEFT JOIN pl_company c ON c.id = o.company_id
        LEFT JOIN pl_auction_buyers ab ON ab.auction_id = ai.auction_id AND ab.buyer_id = o.id
        WHERE o.id = ai.biduserid;
        RAISE EXCEPTION 'Internet bidder #% holds the high bid of %: the vehicle goes to that bidder.',
            coalesce(holder, ai.biduserid::text), pkg_pl_sale.money_text(ai.bidcurbid);
    END IF;
END
$$;

-- Writes a sale result on the locked auction row as bid entry and the consoles enter it: will
-- call "No" (or "Called" with the seller's "Confirm") sells at the amount; "Yes" (or "Called"
-- without the seller's answer) waits for the seller, with no counter offer yet; any other answer
-- of a call leaves it unsold. The buyer must be registered for the auction; the buyer fee is the
-- one given, else the auction's for the amount; the sale-event mark follows the buyer domain's
-- placeholder bidders. IISSOLD 1 = sold; NSALEAMOUNT the amount sold at, NULL when not sold.
CREATE FUNCTION pkg_pl_sale.record(ai pl_auction_inventory, ibuyer integer, ibadge integer, namount numeric, nfee numeric,
                                   swillcall varchar, schoice varchar, OUT iissold integer, OUT nsaleamount numeric)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    call varchar := coalesce(nullif(btrim(swillcall), ''), 'No');
    choice varchar := nullif(btrim(schoice), '');
    sold boolean;
    waiting boolean;
    fee numeric;
    placeholder integer;
BEGIN
    IF call NOT IN ('No', 'Yes', 'Called') OR choice NOT IN ('Confirm', 'Counter', 'Negotiate', 'Accepted', 'Declined') THEN
        RAISE EXCEPTION 'Unknown will call "%" / "%"', call, choice USING ERRCODE = 'check_violation';
    END IF;
    IF namount IS NULL OR namount <= 0 THEN
        RAISE EXCEPTION 'The bid amount must be above 0.' USING ERRCODE = 'check_violation';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_auction_buyers ab WHERE ab.auction_id = ai.auction_id AND ab.buyer_id = ibuyer) THEN
        RAISE EXCEPTION 'Buyer #% is not registered for this auction!', coalesce(ibadge::text, ibuyer::text);
    END IF;
    fee := coalesce(nfee, usp_pl_calculate_buyer_fee(ai.auction_id, ai.sale_line_id, ai.inventory_id, ibuyer, namount));
    IF fee < 0 THEN
        RAISE EXCEPTION 'A buyer fee cannot be negative.' USING ERRCODE = 'check_violation';
    END IF;
    sold := call = 'No' OR (call = 'Called' AND choice = 'Confirm');
    waiting := call = 'Yes' OR (call = 'Called' AND choice IS NULL);
    SELECT CASE WHEN ibuyer IN (nvl(d.foreign_bidder_id, -1), nvl(d.foreign_bidder_id_ruvo, -1)) THEN 1 ELSE 0 END
    INTO placeholder
    FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id LEFT JOIN pl_domain d ON d.id = p.buyer_domain_id
    WHERE a.id = ai.auction_id;
    PERFORM pkg_pl_sale.open_pass(ai.auction_id, ai.inventory_id);
    UPDATE pl_auction_inventory x
    SET buyer_id = ibuyer, buyer_auction_id = ibadge, bid_amount = namount, buyer_fee = fee,
        willcall = CASE WHEN waiting THEN 'Yes' ELSE call END,
        willcall_choice = CASE WHEN waiting THEN NULL ELSE choice END,
        counter_offer_amount = CASE WHEN waiting THEN 0 ELSE x.counter_offer_amount END,
        is_sold = CASE WHEN sold THEN 1 WHEN waiting THEN NULL ELSE x.is_sold END,
        sale_amount = CASE WHEN sold THEN namount END,
        quendrix_sale_event = nvl(placeholder, 0),
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE x.id = ai.id;
    PERFORM pkg_pl_sale.close_pass(ai.auction_id, ai.inventory_id);
    iissold := CASE WHEN sold THEN 1 ELSE 0 END;
    nsaleamount := CASE WHEN sold THEN namount END;
END
$$;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_sale FROM PUBLIC;

-- The winning bid dialog's Save at the live console: the vehicle its console stopped, at the
-- high bid the database took (an amount typed otherwise is refused), to the internet bidder who
-- holds it or, for a floor bid, to the buyer the clerk named; will call and fee as the dialog has
-- them.
CREATE FUNCTION pl_vb_settle_sale(iauctionid integer, isalelineid integer, iinventoryid integer, ibuyerid integer,
                                  ibadge integer, nbidamount numeric, nbuyerfee numeric, swillcall varchar,
                                  swillcallchoice varchar, OUT iissold integer, OUT nsaleamount numeric)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    r record;
BEGIN
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.bidcurbid, 0) <= 0 THEN
        RAISE EXCEPTION 'No bid was taken on this vehicle: there is nothing to sell.';
    END IF;
    IF nbidamount IS NOT NULL AND nbidamount <> ai.bidcurbid THEN
        RAISE EXCEPTION 'The high bid the server took is %, not %: the vehicle sells at the high bid.',
            pkg_pl_sale.money_text(ai.bidcurbid), pkg_pl_sale.money_text(nbidamount);
    END IF;
    PERFORM pkg_pl_sale.require_winner(ai, ibuyerid);
    SELECT * INTO r FROM pkg_pl_sale.record(ai, ibuyerid, ibadge, ai.bidcurbid, nbuyerfee, swillcall, swillcallchoice);
    iissold := r.iissold;
    nsaleamount := r.nsaleamount;
END
$$;
REVOKE ALL ON FUNCTION pl_vb_settle_sale(integer, integer, integer, integer, integer, numeric, numeric, varchar, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_vb_settle_sale(integer, integer, integer, integer, integer, numeric, numeric, varchar, varchar)
    TO zelto_user, zelto_admin;

-- Bid entry's Save (and its run over the on-line bids): the result the clerk entered, from the
-- row as the clerk read it (is_sold, buyer, bid amount): a row that changed meanwhile is refused,
-- and so is a vehicle whose bidding is open at a console.
CREATE FUNCTION pl_bid_entry_sale(iauctionid integer, iinventoryid integer, ibuyerid integer, ibadge integer,
                                  nbidamount numeric, nbuyerfee numeric, swillcall varchar, swillcallchoice varchar,
                                  iwassold integer, iwasbuyerid integer, nwasbidamount numeric,
                                  OUT iissold integer, OUT nsaleamount numeric)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    r record;
BEGIN
    IF NOT pl_session_action_right('actSaveBid') THEN
        RAISE EXCEPTION 'You have no right to enter sales.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.is_sold, 0) IS DISTINCT FROM nvl(iwassold, 0) OR ai.buyer_id IS DISTINCT FROM iwasbuyerid
       OR ai.bid_amount IS DISTINCT FROM nwasbidamount THEN
        RAISE EXCEPTION '%', format('The result of this vehicle was changed%s%s since you read it: read it again.',
            CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
            CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its sale is settled there.';
    END IF;
    SELECT * INTO r FROM pkg_pl_sale.record(ai, ibuyerid, ibadge, nbidamount, nbuyerfee, swillcall, swillcallchoice);
    iissold := r.iissold;
    nsaleamount := r.nsaleamount;
END
$$;
REVOKE ALL ON FUNCTION pl_bid_entry_sale(integer, integer, integer, integer, numeric, numeric, varchar, varchar, integer, integer,
                                         numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_bid_entry_sale(integer, integer, integer, integer, numeric, numeric, varchar, varchar, integer, integer,
                                            numeric) TO zelto_user, zelto_admin;

-- The seller's "Confirm" or the buyer's "Accepted" of a will call or IF sells it at the sale
-- amount the desk asked for; without one it is refused.
CREATE FUNCTION pl_confirm_conditional_sale(iauctionid integer, iinventoryid integer, schoice varchar, nsaleamount numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
BEGIN
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.willcall, '') NOT IN ('Yes', 'Called') OR ai.buyer_id IS NULL THEN
        RAISE EXCEPTION 'It is NOT a WillCall / IF Vehicle. There is nothing to process!';
    END IF;
    IF schoice IS NULL OR schoice NOT IN ('Confirm', 'Accepted') THEN
        RAISE EXCEPTION 'A will call is sold on the seller''s Confirm or the buyer''s Accept, not on "%".', schoice;
    END IF;
    IF nsaleamount IS NULL OR nsaleamount < 0 THEN
        RAISE EXCEPTION 'Enter the sale amount to sell this vehicle.' USING ERRCODE = 'check_violation';
    END IF;
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its sale is settled there.';
    END IF;
    PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
    UPDATE pl_auction_inventory x
    SET willcall = 'Called', willcall_choice = schoice, is_sold = 1, sale_amount = nsaleamount,
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE x.id = ai.id;
    PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
END
$$;
REVOKE ALL ON FUNCTION pl_confirm_conditional_sale(integer, integer, varchar, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_confirm_conditional_sale(integer, integer, varchar, numeric) TO zelto_user, zelto_admin;

-- The auto-auctioneer's settlement at the end of its countdown, for the vehicle it stopped: the
-- internet bidder who holds the high bid buys at that bid (a will call below the minimum bid).
-- IRESULT: 0 nothing settled (the floor holds the bid), 1 sold, 2 will call; SWINNER: the
-- audience's winner message.
CREATE OR REPLACE FUNCTION pl_vb_auto_settle(iauctionid integer, isalelineid integer, iinventoryid integer,
                                             OUT iresult integer, OUT swinner varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    minimum numeric;
    paddle integer;
    place varchar;
    reached boolean;
BEGIN
    iresult := 0;
    swinner := '';
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    -- Bidder 1 is the floor's opening bid: no internet winner.
    IF nvl(ai.biduserid, 0) < 2 OR nvl(ai.bidcurbid, 0) <= 0 THEN
        RETURN;
    END IF;
    PERFORM pl_auction_register_bidder(iauctionid, ai.biduserid, 1);
    SELECT ab.paddle_num, coalesce(b.city, '') || ', ' || coalesce(b.state, '') INTO paddle, place
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ai.biduserid;
    SELECT i.minimum_bid INTO minimum FROM pl_inventory i WHERE i.id = iinventoryid;
    reached := nvl(minimum, 0) > 0 AND minimum <= ai.bidcurbid;
    PERFORM pkg_pl_sale.record(ai, ai.biduserid, paddle, ai.bidcurbid, NULL,
                               CASE WHEN reached THEN 'No' ELSE 'Yes' END, NULL);
    iresult := CASE WHEN reached THEN 1 ELSE 2 END;
    swinner := format('Winner: %s. WillCall: %s', coalesce(place, ''), CASE WHEN reached THEN 'No' ELSE 'Yes' END);
END
$$;

-- The whole-car console's Sold (IIFSALE 0) and IF (1) after Last Bid: the vehicle its console
-- stopped, at the price the console shows, which must be the database's current bid, to the
-- buyer registered under the badge (the internet bidder who holds the bid, when one does).
CREATE OR REPLACE FUNCTION pl_vb_whole_car_settle(iauctionid integer, isalelineid integer, iinventoryid integer,
                                                  ibuyerid integer, ibadge integer, namount numeric, iifsale integer,
                                                  OUT nfee numeric, OUT smessage varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    if_sale boolean := nvl(iifsale, 0) <> 0;
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    buyer_city varchar;
    buyer_state varchar;
    show_city integer;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN if_sale THEN 'actIF' ELSE 'actSale' END) THEN
        RAISE EXCEPTION 'You have no right to settle vehicles of the auction.';
    END IF;
    IF namount IS NULL OR namount <= 0 THEN
        RAISE EXCEPTION 'The sale amount must be above 0.';
    END IF;
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF ai.bidcurbid IS DISTINCT FROM namount THEN
        RAISE EXCEPTION 'The current bid of this vehicle is %, not %: the sale is at the current bid.',
            pkg_pl_sale.money_text(ai.bidcurbid), pkg_pl_sale.money_text(namount);
    END IF;
    PERFORM pkg_pl_sale.require_winner(ai, ibuyerid);
    SELECT coalesce(b.city, ''), coalesce(b.state, '') INTO buyer_city, buyer_state
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibuyerid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Buyer #% is not registered for this auction!', ibadge;
    END IF;
    nfee := usp_pl_calculate_buyer_fee(iauctionid, isalelineid, iinventoryid, ibuyerid, namount);
    PERFORM pkg_pl_sale.record(ai, ibuyerid, ibadge, namount, nfee, CASE WHEN if_sale THEN 'Yes' ELSE 'No' END, NULL);
    SELECT nvl(p.bc_show_city, 0) INTO show_city FROM pl_pool p WHERE p.id = session_pool_id();
    smessage := CASE WHEN nvl(show_city, 0) > 0 THEN format('Buyer: %s, %s.', buyer_city, buyer_state)
                     ELSE format('Buyer: %s.', buyer_state) END
                || CASE WHEN if_sale THEN ' WillCall: Yes.' ELSE ' WillCall: No.' END;
END
$$;
