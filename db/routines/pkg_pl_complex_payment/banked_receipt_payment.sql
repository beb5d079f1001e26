-- after: 0117_company_ar_payments
-- Which money of the receipt stays as it went (payment_kept): a payment of its own (a prepaid it
-- closed is the buyer's, and stays when the receipt goes) that is in a deposit made ("Payment #...
-- of this receipt is in the deposit of <day>", with the closed or accepted till named), or that it
-- paid out on an earlier day (a take, a prepaid paid back: "The cash payment of this receipt went
-- out on <day>"; a payment is named by its number, else by its kind); empty when there is none.
-- Such money changes only by a new row of today.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.banked_receipt_payment(ireceipt_id bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    RETURN coalesce((
        SELECT format('%s of this receipt %s',
                      coalesce('Payment #' || coalesce(nullif(trim(P.doc_number), ''), P.num::text),
                               format('The %s payment', lower(coalesce(T.name, 'money')))), K.kept)
        FROM pl_buyer_payment P
        JOIN pl_buyer_payment_receipt R ON R.id = P.receipt_id
        LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
        CROSS JOIN LATERAL (SELECT pkg_pl_complex_payment.payment_kept(P) AS kept) K
        WHERE P.receipt_id = ireceipt_id AND pkg_pl_complex_payment.receipt_own_payment(R, P) AND K.kept <> ''
        ORDER BY P.id
        LIMIT 1), '');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.banked_receipt_payment(ireceipt_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
