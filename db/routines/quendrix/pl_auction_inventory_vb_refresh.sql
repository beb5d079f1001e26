-- after: 0001_base
-- A change of the vehicles of a sale line in bidding (one placed, removed or moved) asks the
-- consoles to reload it.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_vb_refresh()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    lines record;
BEGIN
    FOR lines IN
        SELECT DISTINCT asl.auction_id, asl.sale_line_id
        FROM pl_auction_sale_line asl
        WHERE asl.virbid_status <> 0
          AND ((TG_OP <> 'INSERT' AND asl.auction_id = OLD.auction_id AND asl.sale_line_id = OLD.sale_line_id)
            OR (TG_OP <> 'DELETE' AND asl.auction_id = NEW.auction_id AND asl.sale_line_id = NEW.sale_line_id))
    LOOP
        PERFORM pkg_pl_bidding.write_event(lines.auction_id, lines.sale_line_id, 'SALE_LINE',
                                           jsonb_build_object('Refresh', 1));
    END LOOP;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_vb_refresh() FROM PUBLIC;
