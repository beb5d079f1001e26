-- after: 0087_vendor_accounting_periods
-- The sale price: the vehicle's, else its sale line's sale amount.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.sale_price(i pl_inventory)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT coalesce(i.bid_paid, (pkg_pl_accounting.sale_line(i.id, i.receipt_id)).sale_amount, 0) $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.sale_price(i pl_inventory) FROM PUBLIC;
