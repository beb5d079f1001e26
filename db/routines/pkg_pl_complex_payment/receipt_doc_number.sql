-- after: 0117_company_ar_payments
-- Gives the vendor receipt ireceipt_id of the session's pool the document number inum: every
-- vehicle payment of the receipt, its resulting and offset payments, and its name (the name of
-- the payment type itype_id, " #" and the number, cut to 20 characters). The number is digits
-- only, at most 10. oresult is empty on success, else why nothing changed.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.receipt_doc_number(ireceipt_id bigint, itype_id integer, inum character varying, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    doc constant text := trim(inum);
    type_name text;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actChangeDocNumber') THEN
        oresult := 'You may not change payment document numbers.';
        RETURN;
    END IF;
    IF doc IS NULL OR doc = '' THEN
        oresult := 'Payment Document # Cannot Be Empty!';
        RETURN;
    END IF;
    IF length(doc) > 10 THEN
        oresult := 'Payment Document # Cannot Be More Than 10 Digits!';
        RETURN;
    END IF;
    IF doc !~ '^[0-9]+$' THEN
        oresult := 'Payment Document # must be digits only.';
        RETURN;
    END IF;
    PERFORM 1 FROM pl_buyer_payment_receipt R
    WHERE R.id = ireceipt_id AND R.pool_id = pool AND nvl(R.vendor_company_id, 0) <> 0
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such receipt payment.';
        RETURN;
    END IF;
    SELECT T.name INTO type_name FROM pl_payment_type T WHERE T.id = itype_id;
    UPDATE pl_vendor_payment SET num = doc WHERE receipt_id = ireceipt_id AND pool_id = pool;
    UPDATE pl_buyer_payment SET num = doc::numeric, doc_number = doc
    WHERE receipt_id = ireceipt_id AND pool_id = pool AND complex = 2 AND auto IN (1, 2);
    UPDATE pl_buyer_payment_receipt SET name = substr(nvl(type_name, '') || ' #' || doc, 1, 20)
    WHERE id = ireceipt_id AND pool_id = pool;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.receipt_doc_number(ireceipt_id bigint, itype_id integer, inum character varying, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.receipt_doc_number(ireceipt_id bigint, itype_id integer, inum character varying, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.receipt_doc_number(ireceipt_id bigint, itype_id integer, inum character varying, OUT oresult character varying) TO zelto_user;
