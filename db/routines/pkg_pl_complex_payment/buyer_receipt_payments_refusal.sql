-- after: 0117_company_ar_payments
-- Why the payments entered on a waiting buyer receipt cannot be taken, or null.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.buyer_receipt_payments_refusal(r pl_buyer_payment_receipt, icompany_id bigint)
 RETURNS text
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    refusal text;
    on_account numeric;
    holder_limit numeric;
    holder_balance numeric;
    public_buyers boolean;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_buyer_payment P WHERE P.receipt_id = r.id) THEN
        RETURN 'A receipt needs at least one payment.';
    END IF;
    SELECT pl_amount_refusal(P.amount, 'A payment', 0) INTO refusal
    FROM pl_buyer_payment P
    WHERE P.receipt_id = r.id AND pl_amount_refusal(P.amount, 'A payment', 0) IS NOT NULL
    ORDER BY P.id LIMIT 1;
    IF refusal IS NOT NULL THEN
        RETURN refusal;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P
               WHERE P.receipt_id = r.id AND (P.amount IS NULL OR nvl(P.outgoing, 0) <> 0 OR P.payment_type_id IS NULL
                                              OR P.payment_type_id IN (7, 11) OR nvl(P.complex, 0) <> 0)) THEN
        RETURN 'A buyer receipt takes only payments entered on it, each of a kind the desk takes.';
    END IF;

    SELECT sum(P.amount) INTO on_account FROM pl_buyer_payment P WHERE P.receipt_id = r.id AND P.payment_type_id = 6;
    IF on_account IS NOT NULL THEN
        public_buyers := EXISTS (SELECT 1 FROM pl_company C WHERE C.id = icompany_id AND C.company_type_id = 12);
        IF public_buyers THEN
            SELECT quendrix.pl_credit_limit('orgbox', O.id), nvl(O.on_account, 0) INTO holder_limit, holder_balance
            FROM pl_orgbox O WHERE O.id = r.buyer_id AND O.company_id = icompany_id;
        ELSE
            SELECT quendrix.pl_credit_limit('company', C.id), nvl(C.on_account, 0) INTO holder_limit, holder_balance
            FROM pl_company C WHERE C.id = icompany_id;
        END IF;
        IF on_account > nvl(holder_limit, 0) + nvl(holder_balance, 0) THEN
            RETURN format('You are exceeding Buyer %s Credit Limit more than $%s!', CASE WHEN public_buyers THEN 'Bidder' ELSE 'Company' END,
                          to_char(on_account - nvl(holder_limit, 0) - nvl(holder_balance, 0), 'FM999999999990.00'));
        END IF;
    END IF;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.buyer_receipt_payments_refusal(r pl_buyer_payment_receipt, icompany_id bigint) FROM PUBLIC;
