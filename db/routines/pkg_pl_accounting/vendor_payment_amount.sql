-- after: 0087_vendor_accounting_periods
-- A vehicle's vendor payment as the money moved: received positive, paid out negative.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.vendor_payment_amount(v pl_vendor_payment)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT CASE WHEN coalesce(v.incoming, 0) <> 0 THEN coalesce(v.amount, 0) ELSE -coalesce(v.amount, 0) END $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.vendor_payment_amount(v pl_vendor_payment) FROM PUBLIC;
