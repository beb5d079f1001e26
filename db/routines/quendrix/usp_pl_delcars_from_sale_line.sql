-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_delcars_from_sale_line(auctionid bigint, salelineid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    refusal text := pl_sale_line_guard(auctionid, salelineid);
    cars bigint[];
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
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_delcars_from_sale_line(auctionid bigint, salelineid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_delcars_from_sale_line(auctionid bigint, salelineid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_delcars_from_sale_line(auctionid bigint, salelineid bigint) TO zelto_user;
