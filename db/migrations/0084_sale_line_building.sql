-- Building sale lines: the lists the sale-line window reads, and the routines that place, move,
-- swap and remove the vehicles of a sale line. Each routine runs in one transaction under the
-- lock of the auction's sale line row, so two clerks on one line take their turns; a position
-- (1 to 999) holds one vehicle of a line; a sold vehicle keeps its place; a past auction is
-- changed only by the administrator tier; another pool's rows are out of reach by the row
-- policies, since every routine runs with the session's own rights.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Positions are run numbers, 1 to 999; those above 10000 are a renumbering under way. That a
-- position holds one vehicle of a line is kept by the routines below under the line's lock (the
-- rows of past sales hold repeated positions, so no index can say it).
ALTER TABLE pl_auction_inventory
    ADD CONSTRAINT pl_auction_inventory_position_ck
        CHECK (seq_order IS NULL OR seq_order BETWEEN 1 AND 999 OR seq_order BETWEEN 10001 AND 10999);

-- The sale lines of each auction with the names the pickers show.
CREATE VIEW vw_pl_auction_sale_line WITH (security_invoker = true) AS
SELECT A.pool_id, ASL.auction_id, A.code AS auction_code, ASL.sale_line_id, SL.name AS sale_line_name,
       SL.sale_line_prefix, SL.order_pos, ASL.sale_line_label, ASL.closed_date
FROM pl_auction_sale_line ASL
JOIN pl_auction A ON A.id = ASL.auction_id
JOIN pl_sale_line SL ON SL.id = ASL.sale_line_id;

-- The vehicles of the sale lines with what the sale-line screens show of each.
CREATE VIEW vw_pl_sale_line_inventory WITH (security_invoker = true) AS
SELECT AI.seq_order, AI.sale_line_id, SL.name AS sale_line_name, AI.auction_id, AI.inventory_id,
       AI.sale_row, AI.sale_slot, AI.sale_pos, I.year, I.make, I.model, I.claim_num, I.ctrl_num, I.lot_row,
       I.lot_slot, I.color, I.vin, I.license_plate_num, nvl(AI.is_sold, 0) AS is_sold, AI.run_number,
       AI.no_sale_date, AI.bid_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.tax_fee, AI.delivery_fee,
       AI.internet_fee, AI.late_fee, AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee,
       AI.willcall, AI.willcall_choice, AI.willcall_talked_to, AI.buyer_id, AI.buyer_auction_id, AI.is_paid,
       AI.sale_amount, AI.counter_offer_amount, AI.biduserid, AI.bidcurbid, AI.bidmaxbid, AI.bidaliasid,
       AI.quendrix_sale_event, nvl(AI.online_sale, 0) AS is_online
FROM pl_auction_inventory AI
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id;

-- The pool's vehicles as the sale-line window offers them, with the fields its filters test.
CREATE VIEW vw_pl_inventory WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.year, I.make, I.model, I.claim_num, I.sale_date, I.readyforsale,
       I.legal_hold, I.title_state_received_date, I.dpv_paid_date, I.location_id, I.auction_id, I.vin,
       C.name AS vendor_name
FROM pl_inventory I
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company C ON C.id = O.company_id;

GRANT SELECT ON vw_pl_auction_sale_line, vw_pl_sale_line_inventory, vw_pl_inventory TO zelto_user, zelto_admin;

-- Locks the sale line of the auction for the rest of the transaction. The refusal as text, empty
-- when the line may be changed: it must be a line of an auction of the session's pool (the row
-- policies hide any other), open, and of an auction not in the past unless the session is of the
-- administrator tier. Without iline_required a vehicle's line that the auction does not list (the
-- car editor's and check-in's placements need no such row) is taken as it is.
CREATE FUNCTION pl_sale_line_guard(iauction integer, isale_line integer, iline_required boolean DEFAULT true) RETURNS text
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    auction record;
BEGIN
    SELECT A.code, A.the_date INTO auction FROM pl_auction A WHERE A.id = iauction;
    IF NOT FOUND THEN
        RETURN format('Auction %s is not an auction of this pool', iauction);
    END IF;
    PERFORM 1 FROM pl_auction_sale_line ASL
    WHERE ASL.auction_id = iauction AND ASL.sale_line_id = isale_line
    FOR UPDATE;
    IF NOT FOUND AND iline_required THEN
        RETURN format('Sale line %s is not a sale line of auction "%s"', isale_line, auction.code);
    END IF;
    IF auction.the_date < trunc(sysdate()) AND NOT session_is_admin() THEN
        RETURN format('You cannot edit Sale "%s", as its date is in the past.', auction.code);
    END IF;
    RETURN '';
END
$$;

-- The first sold vehicle (stock number) of the line among the positions from ifrom to ito.
CREATE FUNCTION pl_sale_line_sold_between(iauction integer, isale_line integer, ifrom integer, ito integer)
RETURNS text
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    SELECT I.ctrl_num::text
    FROM pl_auction_inventory AI JOIN pl_inventory I ON I.id = AI.inventory_id
    WHERE AI.auction_id = iauction AND AI.sale_line_id = isale_line AND nvl(AI.is_sold, 0) = 1
      AND AI.seq_order BETWEEN ifrom AND ito
    ORDER BY AI.seq_order LIMIT 1
$$;

-- Places the vehicle into the sale line of the auction at position seqorder (-1: after the last
-- one). A vehicle already in the auction moves there. With renumbering 1 the vehicles from a
-- taken position on move one place down the line; with 0 a taken position is refused. The
-- refusal comes back in error_message.
CREATE FUNCTION usp_pl_addcar_to_sale_line(auctionid integer, salelineid integer, inventoryid integer,
                                           seqorder integer, renumbering integer,
                                           OUT new_run_number numeric, OUT error_message text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    placed record;
    was_placed boolean;
    pos integer;
    last_pos integer;
    sold text;
BEGIN
    error_message := pl_sale_line_guard(auctionid, salelineid);
    IF error_message <> '' THEN
        RETURN;
    END IF;
    PERFORM 1 FROM pl_inventory I WHERE I.id = inventoryid;
    IF NOT FOUND THEN
        error_message := format('Vehicle %s is not a vehicle of this pool', inventoryid);
        RETURN;
    END IF;
    SELECT AI.sale_line_id, AI.seq_order, nvl(AI.is_sold, 0) AS is_sold INTO placed
    FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid AND AI.inventory_id = inventoryid
    FOR UPDATE;
    was_placed := FOUND;
    IF was_placed AND placed.is_sold = 1 THEN
        error_message := 'The vehicle is sold in this auction';
        RETURN;
    END IF;
    IF was_placed AND placed.sale_line_id IS DISTINCT FROM salelineid AND placed.sale_line_id IS NOT NULL THEN
        error_message := pl_sale_line_guard(auctionid, placed.sale_line_id, false);
        IF error_message <> '' THEN
            RETURN;
        END IF;
    END IF;
    IF was_placed THEN
        -- Out of its old place first, so that it does not count as taking a position.
        UPDATE pl_auction_inventory SET seq_order = NULL WHERE auction_id = auctionid AND inventory_id = inventoryid;
    END IF;

    SELECT coalesce(max(AI.seq_order), 0) INTO last_pos FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND AI.seq_order <= 999;
    IF seqorder IS NULL OR seqorder = -1 THEN
        pos := last_pos + 1;
        IF pos > 999 THEN
            error_message := 'The sale line is full: it has no run number after 999';
            RETURN;
        END IF;
    ELSIF seqorder < 1 OR seqorder > 999 THEN
        error_message := format('Position %s is not a run number (1 to 999)', seqorder);
        RETURN;
    ELSE
        pos := seqorder;
        IF EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid
                   AND AI.sale_line_id = salelineid AND AI.seq_order = pos) THEN
            IF nvl(renumbering, 0) <> 1 THEN
                error_message := format('Run #%s is taken', pos);
                RETURN;
            END IF;
            sold := pl_sale_line_sold_between(auctionid, salelineid, pos, 999);
            IF sold IS NOT NULL THEN
                error_message := format('Stock #%s after this place is sold: its run number cannot change', sold);
                RETURN;
            END IF;
            IF last_pos >= 999 THEN
                error_message := 'The sale line is full: it has no run number after 999';
                RETURN;
            END IF;
            UPDATE pl_auction_inventory SET seq_order = seq_order + 1
            WHERE auction_id = auctionid AND sale_line_id = salelineid AND seq_order BETWEEN pos AND 999;
        END IF;
    END IF;

    IF was_placed THEN
        UPDATE pl_auction_inventory SET sale_line_id = salelineid, seq_order = pos
        WHERE auction_id = auctionid AND inventory_id = inventoryid;
    ELSE
        INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order)
        VALUES (auctionid, inventoryid, salelineid, pos);
    END IF;
    UPDATE pl_inventory SET auction_id = auctionid WHERE id = inventoryid;
    new_run_number := pos;
END
$$;

-- Takes the vehicle off the auction (one sale line of it when salelineid is given), its current
-- bids with it: a sold vehicle stays, and the vehicle's auction is cleared when it was this one.
-- With renumbering 1 the vehicles after it close the gap.
CREATE OR REPLACE FUNCTION usp_pl_delcar_from_sale_line(auctionid integer, inventoryid integer, salelineid integer,
                                                        renumbering integer)
RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    placed record;
    refusal text;
BEGIN
    SELECT AI.sale_line_id, AI.seq_order, nvl(AI.is_sold, 0) AS is_sold INTO placed
    FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.inventory_id = inventoryid
      AND (salelineid IS NULL OR AI.sale_line_id = salelineid);
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF placed.sale_line_id IS NOT NULL THEN
        refusal := pl_sale_line_guard(auctionid, placed.sale_line_id, false);
        IF refusal <> '' THEN
            RAISE EXCEPTION '%', refusal;
        END IF;
    END IF;
    IF placed.is_sold = 1 THEN
        RAISE EXCEPTION 'The vehicle is sold in this auction';
    END IF;
    DELETE FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid AND AI.inventory_id = inventoryid;
    UPDATE pl_inventory SET auction_id = NULL WHERE id = inventoryid AND auction_id = auctionid;
    IF nvl(renumbering, 0) = 1 AND placed.seq_order BETWEEN 1 AND 999
       AND pl_sale_line_sold_between(auctionid, placed.sale_line_id, placed.seq_order, 999) IS NULL THEN
        UPDATE pl_auction_inventory SET seq_order = seq_order - 1
        WHERE auction_id = auctionid AND sale_line_id = placed.sale_line_id
          AND seq_order BETWEEN placed.seq_order + 1 AND 999;
    END IF;
END
$$;

-- Takes every vehicle that is not sold off the sale line of the auction; sold ones stay.
CREATE FUNCTION usp_pl_delcars_from_sale_line(auctionid integer, salelineid integer) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    refusal text := pl_sale_line_guard(auctionid, salelineid);
BEGIN
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    WITH gone AS (
        DELETE FROM pl_auction_inventory AI
        WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND nvl(AI.is_sold, 0) <> 1
        RETURNING AI.inventory_id)
    UPDATE pl_inventory I SET auction_id = NULL FROM gone WHERE I.id = gone.inventory_id AND I.auction_id = auctionid;
END
$$;

-- Exchanges the places (sale line and position) of two vehicles of the auction.
CREATE FUNCTION usp_pl_swapcar_in_sale_line(auctionid integer, inventoryid1 integer, inventoryid2 integer)
RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    first_car record;
    second_car record;
    refusal text;
BEGIN
    SELECT AI.sale_line_id, AI.seq_order, nvl(AI.is_sold, 0) AS is_sold INTO first_car
    FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid AND AI.inventory_id = inventoryid1;
    SELECT AI.sale_line_id, AI.seq_order, nvl(AI.is_sold, 0) AS is_sold INTO second_car
    FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid AND AI.inventory_id = inventoryid2;
    IF first_car IS NULL OR second_car IS NULL OR first_car.sale_line_id IS NULL OR second_car.sale_line_id IS NULL THEN
        RAISE EXCEPTION 'Both vehicles must be on sale lines of this auction';
    END IF;
    -- The lower line first, so that two swaps across the same lines cannot wait on each other.
    refusal := pl_sale_line_guard(auctionid, least(first_car.sale_line_id, second_car.sale_line_id));
    IF refusal = '' THEN
        refusal := pl_sale_line_guard(auctionid, greatest(first_car.sale_line_id, second_car.sale_line_id));
    END IF;
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    IF first_car.is_sold = 1 OR second_car.is_sold = 1 THEN
        RAISE EXCEPTION 'A sold vehicle keeps its run number';
    END IF;
    UPDATE pl_auction_inventory AI
    SET sale_line_id = CASE WHEN AI.inventory_id = inventoryid1 THEN second_car.sale_line_id ELSE first_car.sale_line_id END,
        seq_order = CASE WHEN AI.inventory_id = inventoryid1 THEN second_car.seq_order ELSE first_car.seq_order END
    WHERE AI.auction_id = auctionid AND AI.inventory_id IN (inventoryid1, inventoryid2);
END
$$;

-- Moves vehicle 1 to the position of vehicle 2 in the sale line; the vehicles between them move
-- one place towards the gap it left.
CREATE FUNCTION usp_pl_movecar_in_sale_line(auctionid integer, salelineid integer, inventoryid1 integer,
                                            inventoryid2 integer)
RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    refusal text := pl_sale_line_guard(auctionid, salelineid);
    from_pos integer;
    to_pos integer;
    sold text;
BEGIN
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    SELECT AI.seq_order INTO from_pos FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND AI.inventory_id = inventoryid1;
    SELECT AI.seq_order INTO to_pos FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND AI.inventory_id = inventoryid2;
    IF from_pos IS NULL OR to_pos IS NULL THEN
        RAISE EXCEPTION 'Both vehicles must have run numbers of this sale line';
    END IF;
    IF from_pos = to_pos THEN
        RETURN;
    END IF;
    sold := pl_sale_line_sold_between(auctionid, salelineid, least(from_pos, to_pos), greatest(from_pos, to_pos));
    IF sold IS NOT NULL THEN
        RAISE EXCEPTION 'Stock #% is sold: its run number cannot change', sold;
    END IF;
    UPDATE pl_auction_inventory AI
    SET seq_order = CASE WHEN AI.inventory_id = inventoryid1 THEN to_pos
                         WHEN from_pos < to_pos THEN AI.seq_order - 1
                         ELSE AI.seq_order + 1 END
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid
      AND AI.seq_order BETWEEN least(from_pos, to_pos) AND greatest(from_pos, to_pos);
END
$$;

-- Gives the vehicle another position (1 to 999) in its sale line; a taken position is refused.
CREATE FUNCTION usp_pl_setcar_seq_in_sale_line(auctionid integer, salelineid integer, inventoryid integer,
                                               seqorder integer, OUT error_message text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    sold integer;
BEGIN
    error_message := pl_sale_line_guard(auctionid, salelineid);
    IF error_message <> '' THEN
        RETURN;
    END IF;
    IF seqorder IS NULL OR seqorder < 1 OR seqorder > 999 THEN
        error_message := format('You Cannot Enter RUN # "%s"!!!', seqorder);
        RETURN;
    END IF;
    SELECT nvl(AI.is_sold, 0) INTO sold FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND AI.inventory_id = inventoryid;
    IF NOT FOUND THEN
        error_message := 'The vehicle is not on this sale line';
    ELSIF sold = 1 THEN
        error_message := 'A sold vehicle keeps its run number';
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid
                  AND AI.sale_line_id = salelineid AND AI.seq_order = seqorder AND AI.inventory_id <> inventoryid) THEN
        error_message := format('RUN #%s Already EXISTS!!!', seqorder);
    ELSE
        UPDATE pl_auction_inventory SET seq_order = seqorder
        WHERE auction_id = auctionid AND sale_line_id = salelineid AND inventory_id = inventoryid;
    END IF;
END
$$;

DO $$
DECLARE
    f text;
BEGIN
    FOREACH f IN ARRAY ARRAY[
        'pl_sale_line_guard(integer, integer, boolean)',
        'pl_sale_line_sold_between(integer, integer, integer, integer)',
        'usp_pl_addcar_to_sale_line(integer, integer, integer, integer, integer)',
        'usp_pl_delcars_from_sale_line(integer, integer)',
        'usp_pl_swapcar_in_sale_line(integer, integer, integer)',
        'usp_pl_movecar_in_sale_line(integer, integer, integer, integer)',
        'usp_pl_setcar_seq_in_sale_line(integer, integer, integer, integer)']
    LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION quendrix.%s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION quendrix.%s TO zelto_user, zelto_admin', f);
    END LOOP;
END
$$;
