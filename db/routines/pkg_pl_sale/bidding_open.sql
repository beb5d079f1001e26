-- after: 0230_one_sale_per_vehicle
-- Whether the vehicle is on the block of its line with bidding open.
CREATE OR REPLACE FUNCTION pkg_pl_sale.bidding_open(line pl_auction_sale_line, iinventory bigint)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT line.virbid_inventory_id IS NOT DISTINCT FROM iinventory AND line.virbid_status = 2 $function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.bidding_open(line pl_auction_sale_line, iinventory bigint) FROM PUBLIC;
