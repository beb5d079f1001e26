-- The car editor's towing and sale pages: ZIP centroids and the distance between two ZIP
-- codes (zones of a pickup place), the companies' pickup and delivery locations, and taking a
-- vehicle off an auction's sale line.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The centre of each ZIP code, in degrees.
ALTER TABLE zip_codes
    ADD COLUMN IF NOT EXISTS latitude numeric(9, 6),
    ADD COLUMN IF NOT EXISTS longitude numeric(9, 6);

-- The great-circle distance in miles between the centres of two ZIP codes (the first five
-- characters count); NULL when either is unknown, so that a caller never takes a made-up 0.
CREATE FUNCTION usp_distance_zip(zip1 text, zip2 text, OUT result numeric)
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    SELECT round((3958.8 * 2 * asin(sqrt(
               power(sin(radians(b.latitude - a.latitude) / 2), 2)
               + cos(radians(a.latitude)) * cos(radians(b.latitude))
                 * power(sin(radians(b.longitude - a.longitude) / 2), 2))))::numeric, 2)
    FROM zip_codes a, zip_codes b
    WHERE a.zip = left(trim(zip1), 5) AND b.zip = left(trim(zip2), 5)
      AND a.latitude IS NOT NULL AND b.latitude IS NOT NULL
$$;
REVOKE ALL ON FUNCTION usp_distance_zip(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_distance_zip(text, text) TO zelto_user, zelto_admin;

-- Takes the vehicle off the auction (one sale line of it when isalelineid is given): a sold
-- vehicle stays, and the vehicle's auction is cleared when it was this one. The session's own
-- rights apply, so another pool's vehicle or auction is out of reach.
CREATE FUNCTION usp_pl_delcar_from_sale_line(auctionid integer, inventoryid integer, salelineid integer,
                                             renumbering integer)
RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pl_auction_inventory ai
               WHERE ai.auction_id = auctionid AND ai.inventory_id = inventoryid
                 AND (salelineid IS NULL OR ai.sale_line_id = salelineid) AND nvl(ai.is_sold, 0) <> 0) THEN
        RAISE EXCEPTION 'The vehicle is sold in this auction';
    END IF;
    DELETE FROM pl_auction_inventory ai
    WHERE ai.auction_id = auctionid AND ai.inventory_id = inventoryid
      AND (salelineid IS NULL OR ai.sale_line_id = salelineid);
    UPDATE pl_inventory SET auction_id = NULL WHERE id = inventoryid AND auction_id = auctionid;
END
$$;
REVOKE ALL ON FUNCTION usp_pl_delcar_from_sale_line(integer, integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_delcar_from_sale_line(integer, integer, integer, integer) TO zelto_user, zelto_admin;
