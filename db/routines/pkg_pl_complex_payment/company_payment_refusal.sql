-- after: 0901_receipt_undo_takes_back_what_it_gave
-- Why the stored payment may not be changed; empty when it may. The A/R credit a vehicle's removal
-- left is a receipt's money moved, not money taken: it stays as it was made until its receipt goes.
-- A check the pool wrote that stands on no receipt (a voided one whose receipt was deleted) is the
-- registers' record, no payment of the company's.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.company_payment_refusal(p pl_buyer_payment)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE
        WHEN nvl(p.receipt_id, 0) > 0 THEN
            E'This Payment is ALREADY assigned: Something has been paid by it.\r\n\r\nYou cannot change it!'
        WHEN nvl(p.complex, 0) <> 2 THEN
            CASE WHEN upper(p.vendor_or_buyer) = 'BUYER'
                 THEN E'This Payment is NOT Buyer Company Payment.\r\n\r\nYou cannot change it!'
                 ELSE E'This Payment is NOT Vendor Company Payment.\r\n\r\nYou cannot change it!' END
        WHEN nvl(p.outgoing, 0) <> 0 THEN
            E'This Payment is a check the pool wrote, not money taken: it stays as the registers hold it.\r\n\r\nYou cannot change it!'
        WHEN p.credit_from_receipt_id IS NOT NULL THEN
            'This Payment is the credit a vehicle taken off receipt #' || p.credit_from_receipt_id::text
            || E' left: it goes with that receipt.\r\n\r\nYou cannot change it!'
        WHEN nvl(p.id_original, 0) > 0 AND p.amount IS DISTINCT FROM p.amount_original THEN
            E'This Payment is NOT Original Payment: It is a piece of the original payment.\r\n\r\nYou cannot change it!'
        ELSE '' END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.company_payment_refusal(p pl_buyer_payment) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.company_payment_refusal(p pl_buyer_payment) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.company_payment_refusal(p pl_buyer_payment) TO zelto_user;
