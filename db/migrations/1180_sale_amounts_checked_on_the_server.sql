-- The sale routines check the amounts they are given as the money routines do: a sale written by
-- bid entry or a console, a will call's confirm and a sale's correction refuse NaN, an
-- infinity, an amount beyond the money columns and one that is not whole cents, besides the
-- wrong sign. A NaN compared with 0 is never below it, so a NaN bid, sale amount or buyer fee
-- passed the sign checks and was stopped only by the column (with the column's words); a half
-- cent was rounded by the column without a word, so the books held another sale than the one
-- the clerk confirmed and the exception log named.
-- Signs: a bid is above 0; a sale amount a will call sells at, or a correction gives, and a
-- buyer fee are 0 or more.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Every sale a clerk or a console records goes through here (bid entry, the live consoles'
-- settlements, the auto-auctioneer): the bid and the buyer fee the caller gives are checked
-- before anything is written. A fee the server works out itself is the schedule's.
CREATE OR REPLACE FUNCTION pkg_pl_sale.record(ai pl_auction_inventory, ibuyer integer, ibadge integer, namount numeric, nfee numeric,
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
    IF namount IS NULL THEN
        RAISE EXCEPTION 'The bid amount must be above 0.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(namount, 'The bid amount', 1);
    PERFORM pl_require_amount(nfee, 'A buyer fee', 0);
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

-- The winning bid dialog's Save: the amount the dialog shows and the buyer fee it gives are
-- checked before the sale line is locked, so what is no amount is named as such rather than as
-- another bid than the server's.
CREATE OR REPLACE FUNCTION pl_vb_settle_sale(iauctionid integer, isalelineid integer, iinventoryid integer, ibuyerid integer,
                                             ibadge integer, nbidamount numeric, nbuyerfee numeric, swillcall varchar,
                                             swillcallchoice varchar, OUT iissold integer, OUT nsaleamount numeric)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    r record;
BEGIN
    PERFORM pl_require_amount(nbidamount, 'The bid amount', 1);
    PERFORM pl_require_amount(nbuyerfee, 'A buyer fee', 0);
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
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

-- The whole-car console's Sold and IF: its price is checked as a bid before it is compared with
-- the database's current bid.
CREATE OR REPLACE FUNCTION pl_vb_whole_car_settle(iauctionid integer, isalelineid integer, iinventoryid integer, ibuyerid integer,
                                                  ibadge integer, namount numeric, iifsale integer, OUT nfee numeric,
                                                  OUT smessage varchar)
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
    IF namount IS NULL THEN
        RAISE EXCEPTION 'The sale amount must be above 0.';
    END IF;
    PERFORM pl_require_amount(namount, 'The sale amount', 1);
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

-- A will call's yes sells at the amount the desk asked for: checked as every sale amount is.
CREATE OR REPLACE FUNCTION pl_confirm_conditional_sale(iauctionid integer, iinventoryid integer, schoice varchar, nsaleamount numeric,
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
    IF nsaleamount IS NULL THEN
        RAISE EXCEPTION 'Enter the sale amount to sell this vehicle.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(nsaleamount, 'The sale amount', 0);
    PERFORM pl_require_amount(nbuyerfee, 'A buyer fee', 0);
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

-- The correction of a sold vehicle's sale ("Edit Sale Data"): its new amounts are checked before
-- anything is locked or logged.
CREATE OR REPLACE FUNCTION pl_correct_sale(iauctionid integer, iinventoryid integer,
                                           iwasbuyerid integer, nwasbidamount numeric, nwassaleamount numeric, nwasbuyerfee numeric,
                                           ibuyerid integer, nbidamount numeric, nsaleamount numeric, nbuyerfee numeric)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    badge integer;
    changes text[] := ARRAY[]::text[];
BEGIN
    IF NOT pl_session_action_right('actEditSaleData') THEN
        RAISE EXCEPTION 'You have no right to correct the sale of a vehicle.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF ibuyerid IS NULL OR nbidamount IS NULL OR nsaleamount IS NULL OR nbuyerfee IS NULL THEN
        RAISE EXCEPTION 'A sale keeps its buyer, and its amounts and buyer fee are 0 or more.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(nbidamount, 'The bid amount', 0);
    PERFORM pl_require_amount(nsaleamount, 'The sale amount', 0);
    PERFORM pl_require_amount(nbuyerfee, 'The buyer fee', 0);
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    IF nvl(ai.is_sold, 0) <> 1 THEN
        RAISE EXCEPTION 'The vehicle is not sold in this auction: there is no sale to correct.';
    END IF;
    IF nvl(ai.is_paid, 0) = 1 THEN
        RAISE EXCEPTION 'The vehicle is paid: its sale cannot be changed.';
    END IF;
    IF ai.buyer_id IS DISTINCT FROM iwasbuyerid OR ai.bid_amount IS DISTINCT FROM nwasbidamount
       OR ai.sale_amount IS DISTINCT FROM nwassaleamount OR ai.buyer_fee IS DISTINCT FROM nwasbuyerfee THEN
        RAISE EXCEPTION 'The sale changed since you read it: % Read it again before correcting it.',
            pkg_pl_sale.sold_text(iauctionid, iinventoryid);
    END IF;
    IF ibuyerid IS DISTINCT FROM ai.buyer_id THEN
        SELECT ab.paddle_num INTO badge FROM pl_auction_buyers ab WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibuyerid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The new buyer is not registered for this auction.';
        END IF;
        changes := changes || format('Buyer: %s -> %s', ai.buyer_id, ibuyerid);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BUYER', ai.buyer_id, ibuyerid);
    END IF;
    IF nbidamount IS DISTINCT FROM ai.bid_amount THEN
        changes := changes || format('Bid Amt: %s -> %s', ai.bid_amount, nbidamount);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BID AMOUNT', ai.bid_amount, nbidamount);
    END IF;
    IF nsaleamount IS DISTINCT FROM ai.sale_amount THEN
        changes := changes || format('Sale Amt: %s -> %s', ai.sale_amount, nsaleamount);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'SALE AMOUNT', ai.sale_amount, nsaleamount);
    END IF;
    IF nbuyerfee IS DISTINCT FROM ai.buyer_fee THEN
        changes := changes || format('Buyer Fee: %s -> %s', ai.buyer_fee, nbuyerfee);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BUYER FEE', ai.buyer_fee, nbuyerfee);
    END IF;
    IF cardinality(changes) = 0 THEN
        RETURN;
    END IF;
    PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
    UPDATE pl_auction_inventory x
    SET buyer_id = ibuyerid, buyer_auction_id = CASE WHEN badge IS NOT NULL THEN badge ELSE x.buyer_auction_id END,
        bid_amount = nbidamount, sale_amount = nsaleamount, buyer_fee = nbuyerfee
    WHERE x.id = ai.id
    RETURNING x.* INTO ai;
    PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
    PERFORM pl_log_auction_inventory(ai, 'UPD', format('Auction %s: sale corrected: %s', iauctionid, array_to_string(changes, ', ')));
END
$$;
