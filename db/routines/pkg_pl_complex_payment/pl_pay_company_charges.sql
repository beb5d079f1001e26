-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(iside character varying, icompany_id bigint, ientity_id bigint, ipayment_type_id integer, idoc_number character varying, icharge_ids bigint[], itotal numeric, OUT ocode integer, OUT ototal numeric, OUT oreceipt_id bigint, OUT oresult character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    side constant text := upper(trim(iside));
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    type_name text;
    v_amount numeric;
    i integer;
BEGIN
    ocode := NULL;
    ototal := 0;
    oresult := '';
    IF NOT pl_session_action_right('actMakePayment') THEN
        oresult := 'You may not pay A/R charges.';
        RETURN;
    END IF;
    IF side IS NULL OR side NOT IN ('VENDOR', 'BUYER') THEN
        oresult := 'A company payment is a vendor or a buyer payment.';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = icompany_id
                     AND c.domain_id = CASE WHEN side = 'BUYER' THEN p.buyer_domain_id ELSE p.vendor_domain_id END) THEN
        oresult := 'There is no such ' || lower(side) || ' company.';
        RETURN;
    END IF;
    IF nvl(ientity_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox o WHERE o.id = ientity_id AND o.company_id = icompany_id) THEN
        oresult := CASE WHEN side = 'BUYER' THEN 'The bidder is not one of this buyer company.'
                        ELSE 'The office is not one of this vendor company.' END;
        RETURN;
    END IF;
    SELECT name INTO type_name FROM pl_payment_type WHERE id = ipayment_type_id AND id IN (1, 2, 3, 4, 8, 9);
    IF NOT FOUND THEN
        oresult := 'Payment Type must be selected!';
        RETURN;
    END IF;
    IF doc IS NULL THEN
        oresult := 'Document # must be set!';
        RETURN;
    END IF;
    oresult := coalesce(pl_amount_refusal(itotal, 'The total', NULL), '');
    IF oresult <> '' THEN
        RETURN;
    END IF;
    IF cardinality(coalesce(icharge_ids, '{}')) = 0 THEN
        oresult := 'No A/R charge is selected.';
        RETURN;
    END IF;

    BEGIN
        IF side = 'BUYER' THEN
            INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                                  buyer_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        ELSE
            INSERT INTO pl_buyer_payment_receipt (buyer_id, name, is_draft, the_date, pool_id, user_id, buyer_company_id, filing_id,
                                                  vendor_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        END IF;
        FOR i IN 1 .. cardinality(icharge_ids) LOOP
            UPDATE pl_company_charges SET receipt_id = oreceipt_id
            WHERE id = icharge_ids[i] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
              AND upper(vendor_or_buyer) = side
            RETURNING pl_company_charges.amount INTO v_amount;
            IF NOT FOUND THEN
                ocode := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            ototal := ototal + nvl(v_amount, 0);
        END LOOP;
        IF ototal <> nvl(itotal, 0) THEN
            ocode := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                      company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex)
        VALUES (0, ototal, 'A/R Charges Payment', trunc(sysdate()), ipayment_type_id,
                CASE WHEN doc ~ '^[0-9]{1,20}$' THEN doc::numeric END, oreceipt_id, 0, icompany_id, nvl(ientity_id, 0), side, 4,
                doc, pool, session_user_id(), 1);
        ocode := 0;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        oreceipt_id := NULL;
        IF ocode = 1 THEN
            ototal := NULL;
        END IF;
    END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(iside character varying, icompany_id bigint, ientity_id bigint, ipayment_type_id integer, idoc_number character varying, icharge_ids bigint[], itotal numeric, OUT ocode integer, OUT ototal numeric, OUT oreceipt_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(iside character varying, icompany_id bigint, ientity_id bigint, ipayment_type_id integer, idoc_number character varying, icharge_ids bigint[], itotal numeric, OUT ocode integer, OUT ototal numeric, OUT oreceipt_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(iside character varying, icompany_id bigint, ientity_id bigint, ipayment_type_id integer, idoc_number character varying, icharge_ids bigint[], itotal numeric, OUT ocode integer, OUT ototal numeric, OUT oreceipt_id bigint, OUT oresult character varying) TO zelto_user;
