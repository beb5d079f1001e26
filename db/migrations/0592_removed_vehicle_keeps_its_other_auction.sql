-- A vehicle taken off the sale line of its current auction while it stays placed in another
-- auction (the earlier one it did not sell in, or a later one) points to that auction again,
-- the latest by date, instead of to none: the vehicle record names the auction it runs in as
-- long as it has one. A vehicle left in no auction has no current auction, as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The auction the vehicle is placed in with the latest date; empty when it is in none.
CREATE FUNCTION pl_inventory_latest_auction(iinventory integer) RETURNS integer
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    SELECT AI.auction_id
    FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
    WHERE AI.inventory_id = iinventory
    ORDER BY A.the_date DESC, AI.auction_id DESC
    LIMIT 1
$$;
REVOKE ALL ON FUNCTION pl_inventory_latest_auction(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_inventory_latest_auction(integer) TO zelto_user, zelto_admin;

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
    UPDATE pl_inventory SET auction_id = pl_inventory_latest_auction(inventoryid)
    WHERE id = inventoryid AND auction_id = auctionid;
    IF nvl(renumbering, 0) = 1 AND placed.seq_order BETWEEN 1 AND 999
       AND pl_sale_line_sold_between(auctionid, placed.sale_line_id, placed.seq_order, 999) IS NULL THEN
        UPDATE pl_auction_inventory SET seq_order = seq_order - 1
        WHERE auction_id = auctionid AND sale_line_id = placed.sale_line_id
          AND seq_order BETWEEN placed.seq_order + 1 AND 999;
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION usp_pl_delcars_from_sale_line(auctionid integer, salelineid integer) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    refusal text := pl_sale_line_guard(auctionid, salelineid);
    cars integer[];
BEGIN
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    WITH gone AS (
        DELETE FROM pl_auction_inventory AI
        WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND nvl(AI.is_sold, 0) <> 1
        RETURNING AI.inventory_id)
    SELECT array_agg(gone.inventory_id) INTO cars FROM gone;
    UPDATE pl_inventory I SET auction_id = pl_inventory_latest_auction(I.id)
    WHERE I.id = ANY (cars) AND I.auction_id = auctionid;
END
$$;
