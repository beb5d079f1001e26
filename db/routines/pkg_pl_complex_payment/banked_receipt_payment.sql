-- after: 0117_company_ar_payments
-- Which money of the receipt is in a deposit already made: a payment of its own (a prepaid it
-- closed is the buyer's, and stays when the receipt goes) that brought money (not On Account,
-- network, Floor Plan or Offset rows, nor a removal's A/R credit), taken on an earlier day, on a
-- till that was accepted, or a check taken to the bank: "Payment #... of this receipt is in the
-- deposit of <day>", with the accepted till named; empty when there is none. Such money stays as it
-- went to the bank.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.banked_receipt_payment(ireceipt_id bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    RETURN coalesce((
        SELECT format('Payment #%s of this receipt is in the deposit of %s%s',
                      coalesce(nullif(trim(P.doc_number), ''), P.num::text, P.id::text), to_char(P.the_date, 'DD-MON-YYYY'),
                      CASE WHEN T.accepted_date IS NOT NULL THEN format(' (till #%s is accepted)', T.id) ELSE '' END)
        FROM pl_buyer_payment P
        JOIN pl_buyer_payment_receipt R ON R.id = P.receipt_id
        LEFT JOIN pl_till T ON T.id = nullif(P.till_number, 0)
        WHERE P.receipt_id = ireceipt_id AND pkg_pl_complex_payment.receipt_own_payment(R, P) AND nvl(P.outgoing, 0) = 0
          AND coalesce(P.payment_type_id, 0) NOT IN (6, 7, 10, 11) AND coalesce(P.amount, 0) <> 0 AND P.credit_from_receipt_id IS NULL
          AND (trunc(P.the_date) < trunc(sysdate()) OR T.accepted_date IS NOT NULL OR P.deposited_date IS NOT NULL)
        ORDER BY P.id
        LIMIT 1), '');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.banked_receipt_payment(ireceipt_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
