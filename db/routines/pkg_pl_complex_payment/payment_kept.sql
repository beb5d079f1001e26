-- after: 2902_report_texts_take_64_bit_keys
-- A payment row's money (pl_buyer_payment): money_kept for what brought money in or took it out.
-- On Account, network, Floor Plan and Offset rows, a removal's A/R credit (a receipt's money
-- moved) and a voided check (its void is the record) are no money of a deposit or a day.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.payment_kept(p pl_buyer_payment)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN coalesce(p.amount, 0) = 0 OR coalesce(p.payment_type_id, 0) IN (6, 7, 10, 11) OR p.credit_from_receipt_id IS NOT NULL
             OR p.voided_date IS NOT NULL THEN ''
        ELSE pkg_pl_complex_payment.money_kept(nvl(p.outgoing, 0) = 0, p.payment_type_id, p.the_date, p.deposited_date, p.cleared_date,
                                               p.till_number) END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.payment_kept(p pl_buyer_payment) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.payment_kept(p pl_buyer_payment) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.payment_kept(p pl_buyer_payment) TO zelto_user;
