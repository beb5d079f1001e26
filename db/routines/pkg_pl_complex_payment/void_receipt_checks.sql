-- after: 0117_company_ar_payments
-- Voids the open outgoing checks of one receipt of the session's pool, of the side named: each
-- gets its voided date and leaves the clearing register. A cleared or already voided check is
-- not voided again; a receipt without an open check is refused. Empty answer on success.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.void_receipt_checks(ireceipt_id bigint, iside text, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    chk record;
    voided integer := 0;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actMarkVoided') THEN
        oresult := 'You may not void checks.';
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = ireceipt_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such receipt.';
        RETURN;
    END IF;
    FOR chk IN SELECT B.id, B.amount FROM pl_buyer_payment B
               WHERE B.receipt_id = r.id AND B.pool_id = pool AND upper(B.vendor_or_buyer) = iside AND nvl(B.outgoing, 0) <> 0
                 AND B.payment_type_id = 2 AND B.amount > 0 AND B.cleared_date IS NULL AND B.voided_date IS NULL
               ORDER BY B.id FOR UPDATE LOOP
        UPDATE pl_buyer_payment SET voided_date = sysdate() WHERE id = chk.id;
        PERFORM record_money_exception('VOID_' || iside || '_CHECK', chk.id, NULL,
                                       left(format('Check voided on receipt %s', r.id), 100), chk.amount, NULL);
        voided := voided + 1;
    END LOOP;
    IF voided = 0 THEN
        oresult := 'This receipt has no check that can be voided (cleared and voided checks stay as they are).';
        RETURN;
    END IF;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.void_receipt_checks(ireceipt_id bigint, iside text, OUT oresult character varying) FROM PUBLIC;
