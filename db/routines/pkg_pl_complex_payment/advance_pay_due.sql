-- after: 0117_company_ar_payments
-- Whether a vendor's pay rule makes the money of a sale due today: rule 0 the sale date N days
-- past, 1 the same once the buyer paid, 2 the buyer's payment N days past; an empty day count
-- counts 0, a missing date is never due, any other rule never.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_pay_due(ipay_type integer, ipay_days integer, isale_date timestamp without time zone, ipaid_date timestamp without time zone, itoday pg_catalog.date)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT coalesce(CASE ipay_type
        WHEN 0 THEN itoday - cast(isale_date AS pg_catalog.date) >= coalesce(ipay_days, 0)
        WHEN 1 THEN itoday - cast(isale_date AS pg_catalog.date) >= coalesce(ipay_days, 0) AND ipaid_date IS NOT NULL
        WHEN 2 THEN itoday - cast(ipaid_date AS pg_catalog.date) >= coalesce(ipay_days, 0)
        ELSE false END, false)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_pay_due(ipay_type integer, ipay_days integer, isale_date timestamp without time zone, ipaid_date timestamp without time zone, itoday pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_pay_due(ipay_type integer, ipay_days integer, isale_date timestamp without time zone, ipaid_date timestamp without time zone, itoday pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_pay_due(ipay_type integer, ipay_days integer, isale_date timestamp without time zone, ipaid_date timestamp without time zone, itoday pg_catalog.date) TO zelto_user;
