-- One sale per vehicle, judged by the database. A sold auction row keeps its buyer, amounts and
-- buyer fee: they change only through the sale correction, which checks the right, the pool and
-- the values the corrector read, and logs the change. A row becomes sold only through the sale
-- routines (bid entry, the bidding consoles, the will-call desk, the network sale), which take
-- the sale line's lock first, as every bid does, so that no bid, second sale or clearing runs in
-- between. Whatever a user session's connection writes, itself or through a function of the
-- owner's, is judged by the triggers below; the servers' own connections and maintenance (no
-- session role) are not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Who entered a sale, for the refusal of a second one ("sold on ... by ... to ... for ...").
ALTER TABLE pl_auction_inventory ADD COLUMN entered_by varchar(50);

CREATE SCHEMA pkg_pl_sale;
REVOKE ALL ON SCHEMA pkg_pl_sale FROM PUBLIC;

-- The sale routines' leave to write a sale, for the one auction row and the one transaction of
-- the backend that holds it: a routine opens it just before its write and closes it right after.
-- Sessions cannot read or write it.
CREATE UNLOGGED TABLE pl_sale_pass (
    pid integer NOT NULL,
    xact xid8 NOT NULL,
    auction_id integer NOT NULL,
    inventory_id integer NOT NULL,
    PRIMARY KEY (pid, xact, auction_id, inventory_id)
);
COMMENT ON TABLE pl_sale_pass IS 'owner: server';
REVOKE ALL ON pl_sale_pass FROM PUBLIC, zelto_user, zelto_admin;

CREATE FUNCTION pkg_pl_sale.open_pass(iauction integer, iinventory integer) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO pl_sale_pass (pid, xact, auction_id, inventory_id)
    VALUES (pg_backend_pid(), pg_current_xact_id(), iauction, iinventory)
    ON CONFLICT DO NOTHING
$$;

CREATE FUNCTION pkg_pl_sale.close_pass(iauction integer, iinventory integer) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    DELETE FROM pl_sale_pass
    WHERE pid = pg_backend_pid() AND xact = pg_current_xact_id() AND auction_id = iauction AND inventory_id = iinventory
$$;

CREATE FUNCTION pkg_pl_sale.has_pass(iauction integer, iinventory integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM pl_sale_pass p
                   WHERE p.pid = pg_backend_pid() AND p.xact = pg_current_xact_id()
                     AND p.auction_id = iauction AND p.inventory_id = iinventory)
$$;

-- An amount as the refusals show it.
CREATE FUNCTION pkg_pl_sale.money_text(iamount numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE
AS $$ SELECT '$' || to_char(coalesce(iamount, 0), 'FM999,999,999,990.00') $$;

-- How a vehicle's sale reads in a refusal: when, by whom, to which buyer and for how much it was
-- sold in this auction, or the date of its sale in another one. NULL when it is not sold.
CREATE FUNCTION pkg_pl_sale.sold_text(iauction integer, iinventory integer) RETURNS varchar
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    ai pl_auction_inventory;
    buyer varchar;
    sold_on timestamp;
BEGIN
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF FOUND AND nvl(ai.is_sold, 0) = 1 THEN
        SELECT c.code INTO buyer FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = ai.buyer_id;
        RETURN format('This vehicle was sold%s%s to buyer #%s for %s.',
                      CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END,
                      CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
                      coalesce(ai.buyer_auction_id::text, buyer, ai.buyer_id::text, '?'),
                      pkg_pl_sale.money_text(coalesce(ai.sale_amount, ai.bid_amount)));
    END IF;
    SELECT a.the_date INTO sold_on
    FROM pl_auction_inventory x JOIN pl_auction a ON a.id = x.auction_id
    WHERE x.inventory_id = iinventory AND x.auction_id <> iauction AND nvl(x.is_sold, 0) = 1
    ORDER BY a.the_date DESC
    LIMIT 1;
    IF sold_on IS NULL THEN
        SELECT i.sale_date INTO sold_on FROM pl_inventory i WHERE i.id = iinventory;
    END IF;
    IF sold_on IS NOT NULL THEN
        RETURN format('This Vehicle Has Already Been SOLD On %s!!!', to_char(sold_on, 'MM/DD/YYYY'));
    END IF;
    RETURN NULL;
END
$$;

-- The sale line of a vehicle of an auction of the session's pool, locked: every bid takes the
-- same lock, so whatever a sale routine decides under it no bid can change meanwhile. Raises for
-- a vehicle or an auction that is not the pool's.
CREATE FUNCTION pkg_pl_sale.lock_line(iauction integer, iinventory integer) RETURNS pl_auction_sale_line
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me integer := session_pool_id();
    lane integer;
    line pl_auction_sale_line;
BEGIN
    SELECT x.sale_line_id INTO lane
    FROM pl_auction_inventory x
    JOIN pl_auction a ON a.id = x.auction_id AND a.pool_id = me
    JOIN pl_inventory i ON i.id = x.inventory_id AND i.pool_id = me
    WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not in one of your pool''s auctions' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT asl.* INTO line FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.sale_line_id = lane
    FOR UPDATE;
    RETURN line;
END
$$;

-- The auction row and the vehicle, locked after the sale line (the order every sale routine keeps),
-- the row as it stands now.
CREATE FUNCTION pkg_pl_sale.lock_row(iauction integer, iinventory integer) RETURNS pl_auction_inventory
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    ai pl_auction_inventory;
BEGIN
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory FOR UPDATE;
    PERFORM 1 FROM pl_inventory i WHERE i.id = iinventory FOR UPDATE;
    RETURN ai;
END
$$;

-- Whether the vehicle is on the block of its line with bidding open.
CREATE FUNCTION pkg_pl_sale.bidding_open(line pl_auction_sale_line, iinventory integer) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$ SELECT line.virbid_inventory_id IS NOT DISTINCT FROM iinventory AND line.virbid_status = 2 $$;

-- Whether this connection is a user session's: its login role is a session role. Functions of
-- the owner's that it calls keep that login, so they are judged alike.
CREATE FUNCTION pkg_pl_sale.session_connection() RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r
                   WHERE r.rolname = session_user AND NOT r.rolsuper
                     AND (pg_has_role(r.oid, 'zelto_user', 'MEMBER') OR pg_has_role(r.oid, 'zelto_admin', 'MEMBER')))
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_sale FROM PUBLIC;

-- The judge of what a user session writes to an auction row:
-- - a sold row keeps its buyer, amounts, buyer fee, will call and no-sale mark, and stays sold
--   and in its auction, unless a sale routine (the correction, clearing the bid) holds the pass;
-- - a row becomes sold (or is created sold) only under a sale routine's pass, and never without
--   its sale amount;
-- - a sold row is not deleted.
CREATE FUNCTION pl_auction_inventory_judge() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    passed boolean;
BEGIN
    IF NOT pkg_pl_sale.session_connection() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF nvl(OLD.is_sold, 0) = 1 THEN
            RAISE EXCEPTION '% A sold vehicle stays in its auction.', pkg_pl_sale.sold_text(OLD.auction_id, OLD.inventory_id)
                USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    passed := pkg_pl_sale.has_pass(NEW.auction_id, NEW.inventory_id);
    IF TG_OP = 'UPDATE' AND nvl(OLD.is_sold, 0) = 1 AND NOT passed
       AND (NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.buyer_auction_id IS DISTINCT FROM OLD.buyer_auction_id
            OR NEW.bid_amount IS DISTINCT FROM OLD.bid_amount OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
            OR NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee OR nvl(NEW.is_sold, 0) <> 1
            OR NEW.willcall IS DISTINCT FROM OLD.willcall OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date
            OR NEW.auction_id IS DISTINCT FROM OLD.auction_id OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id) THEN
        RAISE EXCEPTION '% Its sale changes only through a sale correction.', pkg_pl_sale.sold_text(OLD.auction_id, OLD.inventory_id)
            USING ERRCODE = 'check_violation';
    END IF;
    IF nvl(NEW.is_sold, 0) = 1 AND (TG_OP = 'INSERT' OR nvl(OLD.is_sold, 0) <> 1) THEN
        IF NOT passed THEN
            RAISE EXCEPTION 'A sale is recorded only through bid entry, the bidding console or the will-call desk.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.sale_amount IS NULL OR NEW.sale_amount < 0 THEN
            RAISE EXCEPTION 'A sale needs its sale amount.' USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_judge() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_judge
    BEFORE INSERT OR UPDATE OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_judge();

-- The high bid of the vehicle on the block of a line in live bidding is the bids' alone: a
-- session's own edit (the vehicle's auctions window) waits until the vehicle has left the block.
-- The bidding routines, which write it under the line's lock, run with the owner's rights.
CREATE FUNCTION pl_auction_inventory_live_bid() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF (NEW.biduserid IS DISTINCT FROM OLD.biduserid OR NEW.bidaliasid IS DISTINCT FROM OLD.bidaliasid
        OR NEW.bidcurbid IS DISTINCT FROM OLD.bidcurbid OR NEW.bidmaxbid IS DISTINCT FROM OLD.bidmaxbid)
       AND EXISTS (SELECT 1 FROM pl_auction_sale_line asl
                   WHERE asl.auction_id = OLD.auction_id AND asl.virbid_inventory_id = OLD.inventory_id
                     AND asl.virbid_status IN (1, 2, 3, 8)) THEN
        RAISE EXCEPTION 'The vehicle is on the block in live bidding: its high bid changes only through bids.'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_auction_inventory_live_bid
    BEFORE UPDATE OF biduserid, bidaliasid, bidcurbid, bidmaxbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_live_bid();

-- Clearing a bid takes the sale off the vehicle (for a vehicle not paid: the paid guard holds).
-- It waits for the sale line's lock, and leaves a vehicle alone while it is being bid on live.
CREATE OR REPLACE FUNCTION usp_pl_clear_bid(auctionid integer, inventoryid integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(auctionid, inventoryid);
BEGIN
    PERFORM pkg_pl_sale.lock_row(auctionid, inventoryid);
    IF pkg_pl_sale.bidding_open(line, inventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its bid is cleared once it is settled.';
    END IF;
    PERFORM pkg_pl_sale.open_pass(auctionid, inventoryid);
    UPDATE pl_auction_inventory ai
    SET is_sold = NULL, buyer_id = NULL, buyer_auction_id = NULL, bid_amount = NULL,
        sale_amount = NULL, buyer_fee = NULL, draft_fee = NULL, misc_fee = NULL,
        delivery_fee = NULL, internet_fee = NULL, tax_fee = NULL, late_fee = NULL,
        gate_fee = NULL, load_fee = NULL, storage_fee = NULL, renege_fee = NULL, title_fee = NULL,
        willcall = 'No', willcall_choice = NULL, willcall_talked_to = NULL,
        counter_offer_amount = NULL, online_sale = NULL, quendrix_sale_event = NULL,
        entered_date = NULL, entered_by = NULL, no_sale_date = NULL, entered_nosale_date = NULL
    WHERE ai.auction_id = usp_pl_clear_bid.auctionid
      AND ai.inventory_id = usp_pl_clear_bid.inventoryid;
    PERFORM pkg_pl_sale.close_pass(auctionid, inventoryid);

    -- The vehicle carries the sale of its current auction (or of this one when it has none), as
    -- the sale trigger wrote it.
    UPDATE pl_inventory i
    SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, bid_paid = NULL, buyer_fee = NULL
    WHERE i.id = usp_pl_clear_bid.inventoryid
      AND nvl(i.auction_id, usp_pl_clear_bid.auctionid) = usp_pl_clear_bid.auctionid
      AND i.pool_id = session_pool_id();
END
$$;

-- The correction of a sold vehicle's sale: its buyer, bid amount, sale amount and buyer fee,
-- from the values the corrector read (a stale correction is refused), with the right to edit
-- sale data, for the session's pool, never for a paid vehicle. Every changed value goes into the
-- exception log and the vehicle's change history.
CREATE FUNCTION pl_correct_sale(iauctionid integer, iinventoryid integer,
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
    IF ibuyerid IS NULL OR nbidamount IS NULL OR nbidamount < 0 OR nsaleamount IS NULL OR nsaleamount < 0
       OR nbuyerfee IS NULL OR nbuyerfee < 0 THEN
        RAISE EXCEPTION 'A sale keeps its buyer, and its amounts and buyer fee are 0 or more.' USING ERRCODE = 'check_violation';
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
REVOKE ALL ON FUNCTION pl_correct_sale(integer, integer, integer, numeric, numeric, numeric, integer, numeric, numeric, numeric)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_correct_sale(integer, integer, integer, numeric, numeric, numeric, integer, numeric, numeric, numeric)
    TO zelto_user, zelto_admin;

-- The network sale records its sale under the pass; it checks the auction, the vehicle, its yard
-- and the buyer against the session's pool itself.
CREATE OR REPLACE FUNCTION usp_pl_sale_network_car(auctionid integer, salelineid integer, inventoryid integer,
                                                   buyerid integer, bidpaid double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me integer := session_pool_id();
    auction pl_auction;
    car pl_inventory;
    pos integer;
    amount numeric(12, 2) := round(bidpaid::numeric, 2);
BEGIN
    IF bidpaid IS NULL OR bidpaid < 0 THEN
        RAISE EXCEPTION 'The buyer paid amount must be 0 or more.' USING ERRCODE = 'check_violation';
    END IF;
    SELECT a.* INTO auction FROM pl_auction a WHERE a.id = auctionid AND a.pool_id = me;
    IF NOT FOUND OR upper(nvl(auction.type, ''::varchar)) <> 'NETWORK SALE' THEN
        RAISE EXCEPTION 'Auction % is not a network sale of this pool.', auctionid USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF auction.date_vendors_billed IS NOT NULL THEN
        RAISE EXCEPTION 'Auction "%" is billed to the vendors already.', auction.code;
    END IF;
    PERFORM 1 FROM pl_auction_sale_line asl WHERE asl.auction_id = auctionid AND asl.sale_line_id = salelineid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Sale line % is not a sale line of auction "%".', salelineid, auction.code;
    END IF;
    SELECT i.* INTO car FROM pl_inventory i WHERE i.id = inventoryid AND i.pool_id = me FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool.', inventoryid USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF car.sale_date IS NOT NULL OR EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.inventory_id = inventoryid AND nvl(ai.is_sold, 0) = 1) THEN
        RAISE EXCEPTION 'Stock # % is sold already.', car.ctrl_num;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_location l WHERE l.id = car.location_id AND l.pool_id = me AND nvl(l.network_pool, 0) <> 0) THEN
        RAISE EXCEPTION 'Stock # % is not on a network yard.', car.ctrl_num;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM vw_pl_buyer_orgbox o JOIN pl_pool p ON p.id = me AND o.domain_id = p.buyer_domain_id
                   WHERE o.id = buyerid AND o.company_type_id = 2) THEN
        RAISE EXCEPTION 'Buyer % is not a network buyer of this pool.', buyerid USING ERRCODE = 'insufficient_privilege';
    END IF;
    -- Into the sale line at its end unless the auction holds the vehicle already.
    IF NOT EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = auctionid AND ai.inventory_id = inventoryid) THEN
        SELECT coalesce(max(ai.seq_order), 0) + 1 INTO pos FROM pl_auction_inventory ai
        WHERE ai.auction_id = auctionid AND ai.sale_line_id = salelineid AND ai.seq_order <= 999;
        INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order)
        VALUES (auctionid, inventoryid, salelineid, pos);
    END IF;
    UPDATE pl_inventory SET auction_id = auctionid WHERE id = inventoryid;
    -- The sale; the auction vehicle's trigger carries it onto the vehicle (date, buyer, amount).
    PERFORM pkg_pl_sale.open_pass(auctionid, inventoryid);
    UPDATE pl_auction_inventory
    SET is_sold = 1, bid_amount = amount, sale_amount = amount, buyer_id = buyerid, buyer_fee = 0,
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE auction_id = auctionid AND inventory_id = inventoryid;
    PERFORM pkg_pl_sale.close_pass(auctionid, inventoryid);
END
$$;
