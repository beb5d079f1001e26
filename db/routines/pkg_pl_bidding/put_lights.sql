-- after: 0068_live_bidding
-- Turns light 1..5 of the lane on; CLEARLIGHTS sets all five from a text of 0 and 1.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.put_lights(iauction bigint, isale_line bigint, iinventory bigint, ilights character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    UPDATE pl_auction_sale_line asl SET lights = ilights
    WHERE asl.auction_id = iauction AND asl.sale_line_id = isale_line;
    PERFORM pkg_pl_bidding.write_event(iauction, isale_line, 'LIGHTS',
        jsonb_build_object('Lights', ilights, 'inventory_id', nullif(coalesce(iinventory, 0), 0)));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.put_lights(iauction bigint, isale_line bigint, iinventory bigint, ilights character varying) FROM PUBLIC;
