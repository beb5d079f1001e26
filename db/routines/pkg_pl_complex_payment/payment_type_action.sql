-- after: 0117_company_ar_payments
-- The desk's action that takes a payment of this type.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.payment_type_action(itype integer)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE itype WHEN 1 THEN 'actPayCash' WHEN 2 THEN 'actPayCheck' WHEN 3 THEN 'actPayMoneyOrder'
                      WHEN 4 THEN 'actPayCashiersCheck' WHEN 5 THEN 'actPayDraft' WHEN 8 THEN 'actPayCreditCard'
                      WHEN 9 THEN 'actPayWire' WHEN 10 THEN 'actPayFloorPlan' ELSE 'actPayComplex' END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.payment_type_action(itype integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.payment_type_action(itype integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.payment_type_action(itype integer) TO zelto_user;
