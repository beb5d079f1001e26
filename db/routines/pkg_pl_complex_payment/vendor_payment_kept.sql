-- after: 2902_report_texts_take_64_bit_keys
-- A vehicle's vendor payment (pl_vendor_payment) that no receipt or run carries: money the vendor
-- paid in (the vendor deposit of its day) or a payment out of the pool on the vehicle. A receipt's
-- or a run's rows are netted on their receipt and change with it; a voided one paid nothing.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.vendor_payment_kept(v pl_vendor_payment)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN coalesce(v.amount, 0) = 0 OR nvl(v.receipt_id, 0) <> 0 OR v.migration_id IS NOT NULL OR v.voided_date IS NOT NULL THEN ''
        ELSE pkg_pl_complex_payment.money_kept(nvl(v.incoming, 0) <> 0, v.payment_type_id, v.the_date, v.deposited_date, v.cleared_date,
                                               v.till_number) END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.vendor_payment_kept(v pl_vendor_payment) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_payment_kept(v pl_vendor_payment) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_payment_kept(v pl_vendor_payment) TO zelto_user;
