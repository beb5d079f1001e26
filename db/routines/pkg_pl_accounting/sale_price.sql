-- after: 0087_vendor_accounting_periods
-- The sale price: the vehicle's, else its sale line's sale amount.
-- No search path of its own (its names are qualified): the planner then takes it into the period's
-- statements instead of calling it once a vehicle.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.sale_price(i pl_inventory)
 RETURNS numeric
 LANGUAGE sql
 STABLE
AS $function$ SELECT coalesce(i.bid_paid, (pkg_pl_accounting.sale_line(i.id, i.receipt_id)).sale_amount, 0) $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.sale_price(i pl_inventory) FROM PUBLIC;
