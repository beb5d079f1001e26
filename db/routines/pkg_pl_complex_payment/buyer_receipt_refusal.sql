-- after: 0117_company_ar_payments
-- Why the buyer receipt cannot be undone: its money went through the bank already. Empty when it
-- can; its payments are then locked for the caller's transaction.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.buyer_receipt_refusal(ireceipt_id bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    p pl_buyer_payment;
BEGIN
    FOR p IN SELECT * FROM pl_buyer_payment WHERE receipt_id = ireceipt_id ORDER BY id FOR UPDATE LOOP
        IF p.deposited_date IS NOT NULL OR p.cleared_date IS NOT NULL OR p.voided_date IS NOT NULL THEN
            RETURN format('Payment #%s of this receipt is %s already; the receipt cannot be deleted or cleared.',
                          coalesce(nullif(trim(p.doc_number), ''), p.num::text, p.id::text),
                          CASE WHEN p.voided_date IS NOT NULL THEN 'voided'
                               WHEN p.cleared_date IS NOT NULL THEN 'cleared' ELSE 'deposited' END);
        END IF;
    END LOOP;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.buyer_receipt_refusal(ireceipt_id bigint) FROM PUBLIC;
