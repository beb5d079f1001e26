-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_delcar_from_sale_line(auctionid bigint, inventoryid bigint, salelineid bigint, renumbering integer)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_delcar_from_sale_line(auctionid bigint, inventoryid bigint, salelineid bigint, renumbering integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_delcar_from_sale_line(auctionid bigint, inventoryid bigint, salelineid bigint, renumbering integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_delcar_from_sale_line(auctionid bigint, inventoryid bigint, salelineid bigint, renumbering integer) TO zelto_user;
