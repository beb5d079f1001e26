-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id bigint, ichunk numeric, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    p pl_buyer_payment;
BEGIN
    IF NOT pl_session_action_right('actSplitARPayment') THEN
        oresult := 'You may not split payments.';
        RETURN;
    END IF;
    oresult := pl_amount_refusal(ichunk, 'Chunk Amount', 1);
    IF oresult IS NOT NULL THEN
        RETURN;
    END IF;
    p := pkg_pl_complex_payment.open_buyer_prepaid(ibuyer_payment_id, NULL);
    IF p.id IS NULL THEN
        oresult := 'There is no such open payment.';
        RETURN;
    END IF;
    IF NOT pkg_pl_complex_payment.split_open_buyer_payment(p, ichunk) THEN
        oresult := format('Chunk Amount must be between $%s and $%s!', to_char(0, 'FM9999999990.00'), to_char(p.amount, 'FM9999999990.00'));
        RETURN;
    END IF;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id bigint, ichunk numeric, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id bigint, ichunk numeric, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id bigint, ichunk numeric, OUT oresult character varying) TO zelto_user;
