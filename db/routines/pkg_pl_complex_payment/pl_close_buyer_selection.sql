-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(ibuyer_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number character varying, isplit_payment_id bigint, isplit_amount numeric)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    cars constant bigint[] := coalesce(iinventory_ids, '{}');
    auctions constant bigint[] := coalesce(iauction_ids, '{}');
    charges constant bigint[] := coalesce(icharge_ids, '{}');
    prepaids constant bigint[] := coalesce(iprepaid_ids, '{}');
    mark_paid constant boolean := ipayment_type_id = 11;
    doc constant text := CASE WHEN ipayment_type_id IN (2, 9) THEN nullif(trim(idoc_number), '') END;
    net constant numeric := nvl(ivehicles_total, 0) + nvl(icharges_total, 0) - nvl(iprepaids_total, 0);
    company bigint;
    company_name text;
    payee text;
    type_name text;
    receipt bigint;
    split pl_buyer_payment;
    result integer := 0;
    items record;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right(CASE WHEN mark_paid THEN 'actMarkPaid' ELSE 'actIssueCheck' END) THEN
        RETURN -3;
    END IF;
    SELECT C.id, C.name, CASE WHEN C.company_type_id = 12 THEN O.name ELSE C.name END INTO company, company_name, payee
    FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id JOIN pl_pool P ON P.id = pool
    WHERE O.id = ibuyer_id AND O.type = 6 AND C.domain_id = P.buyer_domain_id;
    IF NOT FOUND THEN
        RETURN -3;
    END IF;
    type_name := CASE WHEN mark_paid THEN 'A/R Payment'
                      ELSE (SELECT T.name FROM pl_payment_type T WHERE T.id = ipayment_type_id AND T.id IN (1, 2, 9)) END;
    IF type_name IS NULL OR (ipayment_type_id IN (2, 9) AND (doc IS NULL OR doc !~ '^[0-9]{1,10}$'))
       OR cardinality(cars) <> cardinality(auctions) OR cardinality(cars) + cardinality(charges) + cardinality(prepaids) = 0
       OR (nvl(isplit_payment_id, 0) <> 0 AND (NOT mark_paid OR NOT isplit_payment_id = ANY (prepaids))) THEN
        RETURN -3;
    END IF;
    IF pl_amounts_refusal(ARRAY[ivehicles_total, icharges_total, iprepaids_total], 'A total', NULL) IS NOT NULL
       OR (nvl(isplit_payment_id, 0) <> 0 AND pl_amount_refusal(isplit_amount, 'The split amount', 1) IS NOT NULL) THEN
        RETURN -3;
    END IF;
    IF (mark_paid AND net <> 0) OR (NOT mark_paid AND net >= 0) THEN
        RETURN -2;
    END IF;

    BEGIN
        -- Mark Paid's balance: the part of the last prepaid beyond what is owed stays open.
        IF nvl(isplit_payment_id, 0) <> 0 THEN
            split := pkg_pl_complex_payment.open_buyer_prepaid(isplit_payment_id, company);
            IF split.id IS NULL THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            IF NOT pkg_pl_complex_payment.split_open_buyer_payment(split, split.amount - isplit_amount) THEN
                result := -3;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
        END IF;

        INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                              buyer_company_id, complex)
        VALUES (0, substr(CASE WHEN ipayment_type_id = 1 THEN type_name ELSE type_name || ' #' || nvl(doc, '') END, 1, 20), 0,
                trunc(sysdate()), pool, 0, 0, ibuyer_id, company, 2)
        RETURNING id INTO receipt;

        SELECT * INTO items FROM pkg_pl_complex_payment.close_buyer_items(receipt, company, cars, auctions, charges, prepaids);
        IF NOT items.all_open THEN
            result := -1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF items.cars_total <> nvl(ivehicles_total, 0) OR items.charges_total <> nvl(icharges_total, 0)
           OR items.prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := -2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

        IF net <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
            VALUES (1, -net, substr('Net Payment to ' || company_name, 1, 100), trunc(sysdate()), ipayment_type_id, doc::numeric, receipt,
                    0, company, ibuyer_id, 'BUYER', 1, doc, pool, session_user_id(), 2, 2, substr(payee, 1, 100));
        END IF;
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = receipt;
        result := receipt;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    RETURN result;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(ibuyer_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number character varying, isplit_payment_id bigint, isplit_amount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(ibuyer_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number character varying, isplit_payment_id bigint, isplit_amount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(ibuyer_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number character varying, isplit_payment_id bigint, isplit_amount numeric) TO zelto_user;
