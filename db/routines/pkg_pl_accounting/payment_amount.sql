-- after: 0087_vendor_accounting_periods
-- A payment row as the money moved: received positive, paid out negative; an offset row's
-- negative amount turns the other way.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.payment_amount(p pl_buyer_payment)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT CASE WHEN coalesce(p.outgoing, 0) <> 0 THEN -coalesce(p.amount, 0) ELSE coalesce(p.amount, 0) END $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.payment_amount(p pl_buyer_payment) FROM PUBLIC;
