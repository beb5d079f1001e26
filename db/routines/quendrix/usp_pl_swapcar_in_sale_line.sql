-- after: 0002_users_and_roles
-- Exchanges the places (sale line and position) of two vehicles of the auction.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_swapcar_in_sale_line(auctionid bigint, inventoryid1 bigint, inventoryid2 bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_swapcar_in_sale_line(auctionid bigint, inventoryid1 bigint, inventoryid2 bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_swapcar_in_sale_line(auctionid bigint, inventoryid1 bigint, inventoryid2 bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_swapcar_in_sale_line(auctionid bigint, inventoryid1 bigint, inventoryid2 bigint) TO zelto_user;
