-- Placing a vehicle into a sale line refuses a vehicle sold in another auction, as the list
-- move's check already did: a scanned label, a drop or a run-number pick of a sold vehicle would
-- otherwise make the new auction the vehicle's own and strand its sale in the old one. The
-- placing by run number of check-in, the vehicle lists and the car editor refuses it alike.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION usp_pl_addcar_to_sale_line(auctionid integer, salelineid integer, inventoryid integer,
                                           seqorder integer, renumbering integer,
                                           OUT new_run_number numeric, OUT error_message text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    placed record;
    was_placed boolean;
    pos integer;
    last_pos integer;
    sold text;
    stock bigint;
BEGIN
    error_message := pl_sale_line_guard(auctionid, salelineid);
    IF error_message <> '' THEN
        RETURN;
    END IF;
    SELECT I.ctrl_num INTO stock FROM pl_inventory I WHERE I.id = inventoryid;
    IF NOT FOUND THEN
        error_message := format('Vehicle %s is not a vehicle of this pool', inventoryid);
        RETURN;
    END IF;
    -- A vehicle sold in another auction stays with that sale: placed again, the vehicle would
    -- name the new auction as its own, and its sale (the paid one included) could no longer be
    -- cleared or settled where it was made.
    IF EXISTS (SELECT 1 FROM pl_auction_inventory AI
               WHERE AI.inventory_id = inventoryid AND AI.auction_id <> auctionid AND nvl(AI.is_sold, 0) = 1) THEN
        error_message := format('Stock #%s is sold.', stock);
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

CREATE OR REPLACE FUNCTION usp_pl_addcar_to_sale_line(iinventory_id integer, iauction_id integer, isale_line_id integer,
                                           irun_number text, OUT error_message text, OUT run_number text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    pool integer := quendrix.session_pool_id();
    run text := nullif(trim(coalesce(irun_number, '')), '');
BEGIN
    error_message := '';
    PERFORM 1 FROM pl_inventory i WHERE i.id = iinventory_id AND (pool IS NULL OR i.pool_id = pool);
    IF NOT FOUND THEN
        error_message := format('Vehicle %s is not a vehicle of this pool', iinventory_id);
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_inventory ai
               WHERE ai.inventory_id = iinventory_id AND ai.auction_id <> iauction_id AND nvl(ai.is_sold, 0) = 1) THEN
        SELECT format('Stock #%s is sold.', i.ctrl_num) INTO error_message FROM pl_inventory i WHERE i.id = iinventory_id;
        RETURN;
    END IF;
    PERFORM 1 FROM pl_auction a JOIN pl_sale_line l ON l.pool_id = a.pool_id
    WHERE a.id = iauction_id AND l.id = isale_line_id AND (pool IS NULL OR a.pool_id = pool);
    IF NOT FOUND THEN
        error_message := 'The auction or sale line is not one of this pool';
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id AND ai.inventory_id = iinventory_id) THEN
        error_message := 'The vehicle is in this auction already';
        RETURN;
    END IF;
    IF run IS NULL THEN
        SELECT coalesce(max(nullif(regexp_replace(ai.run_number, '\D', '', 'g'), '')::integer), 0) + 1
        INTO run FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id;
    ELSIF length(run) > 6 THEN
        error_message := format('Run #%s is too long', run);
        RETURN;
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = iauction_id AND ai.run_number = run) THEN
        error_message := format('Run #%s is taken', run);
        RETURN;
    END IF;
    INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number, entered_date)
    VALUES (iauction_id, iinventory_id, isale_line_id, run, sysdate());
    UPDATE pl_inventory SET auction_id = iauction_id WHERE id = iinventory_id;
    run_number := run;
END
$$;
