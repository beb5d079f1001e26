-- after: 0117_company_ar_payments
-- Both parts whole cents, each above 0; the new part keeps what the whole was (the receipt whose
-- money an A/R credit is).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_open_buyer_payment(p pl_buyer_payment, ikeep numeric)
 RETURNS boolean
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF p.id IS NULL OR nvl(p.receipt_id, 0) <> 0 OR ikeep IS NULL OR pl_amount_refusal(ikeep, 'A part', 1) IS NOT NULL
       OR ikeep >= p.amount THEN
        RETURN false;
    END IF;
    INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer, type,
                                  doc_number, amount_original, id_original, till_number, pool_id, user_id, complex, outgoing,
                                  credit_from_receipt_id)
    VALUES (p.amount - ikeep, p.description, p.the_date, p.payment_type_id, p.num, p.company_id, p.orgbox_id, p.vendor_or_buyer, p.type,
            p.doc_number, nvl(p.amount_original, p.amount), nvl(p.id_original, p.id), p.till_number, p.pool_id, p.user_id, p.complex,
            p.outgoing, p.credit_from_receipt_id);
    UPDATE pl_buyer_payment
    SET amount = ikeep, amount_original = nvl(p.amount_original, p.amount), id_original = nvl(p.id_original, p.id)
    WHERE id = p.id;
    RETURN true;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.split_open_buyer_payment(p pl_buyer_payment, ikeep numeric) FROM PUBLIC;
