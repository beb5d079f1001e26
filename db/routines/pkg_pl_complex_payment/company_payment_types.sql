-- after: 0117_company_ar_payments
-- The payment types a side may record: money that comes in. On Account is not among them: it is
-- owed, and only a receipt's On Account row draws the buyer's account.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.company_payment_types(iside text)
 RETURNS integer[]
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE WHEN iside = 'BUYER' THEN ARRAY[1, 2, 3, 4, 5, 8, 9] ELSE ARRAY[1, 2, 3, 4, 8, 9] END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.company_payment_types(iside text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.company_payment_types(iside text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.company_payment_types(iside text) TO zelto_user;
