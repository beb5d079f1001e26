-- after: 0087_vendor_accounting_periods
-- A receipt's offset row: written by the posting to cancel, in the company's money, the vehicle
-- payments the receipt closes.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.is_offset(p pl_buyer_payment)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT nvl(p.receipt_id, 0) > 0 AND nvl(p.complex, 0) = 2 AND nvl(p.auto, 0) = 1 $function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.is_offset(p pl_buyer_payment) FROM PUBLIC;
