-- after: 0117_company_ar_payments
-- Why the session cannot change the vendor receipt: it is none of the session's pool (a receipt
-- of a vendor company, no buyer: one of the vendor complex payment or of a run, or one that paid
-- A/R charges from the vendor's charge list), its payment to the vendor went through the bank already, or it
-- went out on an earlier day.
-- Empty when it can; the receipt is then locked for the caller's transaction.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    why text;
BEGIN
    PERFORM 1 FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) <> 0 AND nvl(buyer_company_id, 0) = 0
      AND nvl(buyer_id, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such vendor receipt.';
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P WHERE P.receipt_id = ireceipt_id AND (P.deposited_date IS NOT NULL OR P.cleared_date IS NOT NULL))
       OR EXISTS (SELECT 1 FROM pl_vendor_payment V WHERE V.receipt_id = ireceipt_id AND V.deposited_date IS NOT NULL) THEN
        RETURN 'The payment of this receipt is deposited or cleared already; the receipt cannot change.';
    END IF;
    -- Its payment to the vendor went out on its day: the books of that day keep it. A check is
    -- voided instead (and the receipt may go then); other money comes back as a new payment.
    SELECT format('%s #%s of this receipt %s: the receipt stays as it went. %s',
                  coalesce(T.name, 'Payment'), coalesce(nullif(trim(P.doc_number), ''), P.num::text, P.id::text), K.kept,
                  CASE WHEN P.payment_type_id = 2 THEN 'Void the check (Check Voiding) instead.'
                       ELSE 'It cannot be voided: what the vendor pays back is a new payment of today.' END)
    INTO why
    FROM pl_buyer_payment P
    LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
    CROSS JOIN LATERAL (SELECT pkg_pl_complex_payment.payment_kept(P) AS kept) K
    -- The receipt's own rows (its payment and offsets); an A/R prepaid it closed is the vendor's
    -- and stays in its deposit when the receipt goes.
    WHERE P.receipt_id = ireceipt_id AND nvl(P.auto, 0) <> 0 AND K.kept <> ''
    ORDER BY P.id
    LIMIT 1;
    RETURN coalesce(why, '');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_receipt_refusal(ireceipt_id bigint) TO zelto_user;
