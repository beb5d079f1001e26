-- after: 0002_users_and_roles
-- Moves vehicle 1 to the position of vehicle 2 in the sale line; the vehicles between them move
-- one place towards the gap it left.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_movecar_in_sale_line(auctionid bigint, salelineid bigint, inventoryid1 bigint, inventoryid2 bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_movecar_in_sale_line(auctionid bigint, salelineid bigint, inventoryid1 bigint, inventoryid2 bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_movecar_in_sale_line(auctionid bigint, salelineid bigint, inventoryid1 bigint, inventoryid2 bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_movecar_in_sale_line(auctionid bigint, salelineid bigint, inventoryid1 bigint, inventoryid2 bigint) TO zelto_user;
