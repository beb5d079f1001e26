-- after: 0117_company_ar_payments
-- A run's checks, read under lock: a deposit or void racing the undo is seen, or waits for it.
-- A check of the run that went out on an earlier day stays as it went (payment_kept): the undo
-- would take it out of that day's books. A check on a receipt is voided instead, and its receipt
-- may go then; other money comes back as a new payment of today.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.runs_undo_refusal(iruns bigint[])
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    b pl_buyer_payment;
    v pl_vendor_payment;
    kept text;
BEGIN
    FOR b IN SELECT * FROM pl_buyer_payment WHERE migration_id = ANY (iruns) AND pool_id = session_pool_id()
             ORDER BY migration_id, id FOR UPDATE LOOP
        IF b.deposited_date IS NOT NULL OR b.cleared_date IS NOT NULL OR b.voided_date IS NOT NULL THEN
            RETURN format('Check #%s of payment process %s is %s: the process cannot be undone.',
                          nvl(trim(b.doc_number), cast(b.num AS text)), b.migration_id,
                          CASE WHEN b.voided_date IS NOT NULL THEN 'voided'
                               WHEN b.cleared_date IS NOT NULL THEN 'cleared' ELSE 'deposited' END);
        END IF;
        kept := pkg_pl_complex_payment.payment_kept(b);
        IF kept <> '' THEN
            RETURN format('Check #%s of payment process %s %s: the process cannot be undone. %s',
                          coalesce(nullif(trim(b.doc_number), ''), b.num::text, b.id::text), b.migration_id, kept,
                          CASE WHEN b.payment_type_id = 2 AND nvl(b.receipt_id, 0) > 0
                               THEN 'Void the check (Check Voiding) instead; its receipt may go then.'
                               ELSE 'What the payee pays back is a new payment of today.' END);
        END IF;
    END LOOP;
    FOR v IN SELECT * FROM pl_vendor_payment WHERE migration_id = ANY (iruns) AND pool_id = session_pool_id()
             ORDER BY migration_id, id FOR UPDATE LOOP
        IF v.deposited_date IS NOT NULL THEN
            RETURN format('Check #%s of payment process %s is deposited: the process cannot be undone.', trim(v.num), v.migration_id);
        END IF;
    END LOOP;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.runs_undo_refusal(iruns bigint[]) FROM PUBLIC;
