-- after: 0117_company_ar_payments
-- A payment that is the receipt's own money and goes with it: every payment of an A/R payment
-- receipt, else the rows written with the receipt (its tendered money, its offsets, its checks).
-- A prepaid the receipt closed is the buyer's and stays open when the receipt goes.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.receipt_own_payment(r pl_buyer_payment_receipt, p pl_buyer_payment)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT nvl(r.complex, 0) = 1 OR nvl(p.complex, 0) = 0 OR nvl(p.auto, 0) <> 0 $function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.receipt_own_payment(r pl_buyer_payment_receipt, p pl_buyer_payment) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
