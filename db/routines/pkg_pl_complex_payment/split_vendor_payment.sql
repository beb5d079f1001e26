-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid bigint, ichunk numeric, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    old pl_buyer_payment;
BEGIN
    IF NOT pl_session_action_right('actSplitPayment') THEN
        oresult := 'You may not split payments.';
        RETURN;
    END IF;
    oresult := pl_amount_refusal(ichunk, 'Chunk Amount', 1);
    IF oresult IS NOT NULL THEN
        RETURN;
    END IF;
    SELECT * INTO old FROM pl_buyer_payment
    WHERE id = iid AND pool_id = session_pool_id() AND upper(vendor_or_buyer) = 'VENDOR' AND nvl(receipt_id, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such open payment.';
        RETURN;
    END IF;
    IF ichunk IS NULL OR ichunk <= 0 OR ichunk >= nvl(old.amount, 0) THEN
        oresult := format('Chunk Amount must be between $%s and $%s!', to_char(0, 'FM0.00'), to_char(nvl(old.amount, 0), 'FM999999999990.00'));
        RETURN;
    END IF;
    INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer,
                                  type, doc_number, amount_original, id_original, till_number, pool_id, user_id, complex, outgoing)
    VALUES (old.amount - ichunk, old.description, old.the_date, old.payment_type_id, old.num, old.company_id, old.orgbox_id,
            old.vendor_or_buyer, old.type, old.doc_number, nvl(old.amount_original, old.amount), nvl(old.id_original, old.id),
            old.till_number, old.pool_id, old.user_id, old.complex, old.outgoing);
    UPDATE pl_buyer_payment
    SET amount = ichunk, amount_original = nvl(old.amount_original, old.amount), id_original = nvl(old.id_original, old.id)
    WHERE id = old.id;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid bigint, ichunk numeric, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid bigint, ichunk numeric, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid bigint, ichunk numeric, OUT oresult character varying) TO zelto_user;
