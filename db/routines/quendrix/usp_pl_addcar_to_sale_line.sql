-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_addcar_to_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, renumbering integer, OUT new_run_number numeric, OUT error_message text)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
    error_message := pl_sale_line_elsewhere(inventoryid, auctionid);
    IF error_message <> '' THEN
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
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, renumbering integer, OUT new_run_number numeric, OUT error_message text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, renumbering integer, OUT new_run_number numeric, OUT error_message text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, renumbering integer, OUT new_run_number numeric, OUT error_message text) TO zelto_user;

CREATE OR REPLACE FUNCTION quendrix.usp_pl_addcar_to_sale_line(iinventory_id bigint, iauction_id bigint, isale_line_id bigint, irun_number text, OUT error_message text, OUT run_number text)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    run text := nullif(trim(coalesce(irun_number, '')), '');
    pos integer := -1;
    placed numeric;
BEGIN
    IF run IS NOT NULL THEN
        IF run !~ '^[0-9]{1,6}$' THEN
            error_message := format('Run #%s is not a run number (1 to 999)', run);
            RETURN;
        END IF;
        -- 0 is the callers' "at the end of the line", as no number is.
        pos := nullif(run::integer, 0);
        pos := coalesce(pos, -1);
    END IF;
    SELECT p.new_run_number, p.error_message INTO placed, error_message
    FROM usp_pl_addcar_to_sale_line(iauction_id, isale_line_id, iinventory_id, pos, 0) p;
    error_message := coalesce(error_message, '');
    IF error_message = '' THEN
        run_number := placed::integer::text;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(iinventory_id bigint, iauction_id bigint, isale_line_id bigint, irun_number text, OUT error_message text, OUT run_number text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(iinventory_id bigint, iauction_id bigint, isale_line_id bigint, irun_number text, OUT error_message text, OUT run_number text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_addcar_to_sale_line(iinventory_id bigint, iauction_id bigint, isale_line_id bigint, irun_number text, OUT error_message text, OUT run_number text) TO zelto_user;
