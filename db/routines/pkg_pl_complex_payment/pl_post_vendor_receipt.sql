-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_vendor_receipt(icompany_id bigint, ifiling_id bigint, iinventory_ids bigint[], iresults numeric[], icharge_ids bigint[], ipayment_ids bigint[], ivehicles_total numeric, icharges_total numeric, ipayments_total numeric, ipayment_type_id integer, ioffset_type_id integer, iname_prefix character varying, idoc_number character varying, ipayee character varying, isplit_payment_id bigint, isplit_amount numeric)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    mark_paid constant boolean := ipayment_type_id = 11;
    company_name text;
    receipt bigint;
    result integer := 0;
    v_amount numeric;
    server_total numeric := 0;
    charges_total numeric := 0;
    payments_total numeric := 0;
    proceeds_sum numeric := 0;
    loss_sum numeric := 0;
    selected_total numeric;
    split pl_buyer_payment;
    changed integer;
    n integer;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right(CASE WHEN mark_paid THEN 'actMarkPaid' ELSE 'actIssueCheck' END) THEN
        RETURN -3;
    END IF;
    SELECT C.name INTO company_name FROM pl_company C JOIN pl_pool P ON P.id = pool
    WHERE C.id = icompany_id AND C.domain_id = P.vendor_domain_id;
    IF NOT FOUND THEN
        RETURN -3;
    END IF;
    IF nvl(ifiling_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox O WHERE O.id = ifiling_id AND O.company_id = icompany_id AND O.type = 1) THEN
        RETURN -3;
    END IF;
    IF (doc IS NOT NULL AND doc !~ '^[0-9]{1,10}$') OR nvl(ipayment_type_id, 0) NOT IN (1, 2, 9, 11) OR ioffset_type_id IS DISTINCT FROM 11
       OR (doc IS NULL AND ipayment_type_id IN (2, 9))
       OR cardinality(coalesce(iinventory_ids, '{}')) <> cardinality(coalesce(iresults, '{}')) THEN
        RETURN -3;
    END IF;
    IF pl_amounts_refusal(ARRAY[ivehicles_total, icharges_total, ipayments_total], 'A total', NULL) IS NOT NULL
       OR pl_amounts_refusal(iresults, 'A result', NULL) IS NOT NULL
       OR (nvl(isplit_payment_id, 0) > 0 AND pl_amount_refusal(isplit_amount, 'The split amount', 1) IS NOT NULL) THEN
        RETURN -3;
    END IF;
    selected_total := nvl(ivehicles_total, 0) - nvl(icharges_total, 0) + nvl(ipayments_total, 0);
    IF (mark_paid AND selected_total <> 0) OR (NOT mark_paid AND selected_total <= 0) THEN
        RETURN -2;
    END IF;

    BEGIN
        -- Mark Paid's balance: the part beyond the total stays open as a copy of the payment.
        IF nvl(isplit_payment_id, 0) > 0 THEN
            SELECT * INTO split FROM pl_buyer_payment
            WHERE id = isplit_payment_id AND pool_id = pool AND company_id = icompany_id AND upper(vendor_or_buyer) = 'VENDOR'
              AND nvl(receipt_id, 0) = 0
            FOR UPDATE;
            IF NOT FOUND THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            IF NOT mark_paid OR nvl(isplit_amount, 0) <= 0 OR isplit_amount >= split.amount
               OR NOT isplit_payment_id = ANY (coalesce(ipayment_ids, '{}')) THEN
                result := -3;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer,
                                          type, doc_number, amount_original, id_original, till_number, pool_id, user_id, complex,
                                          outgoing)
            VALUES (isplit_amount, split.description, split.the_date, split.payment_type_id, split.num, split.company_id,
                    split.orgbox_id, split.vendor_or_buyer, split.type, split.doc_number, nvl(split.amount_original, split.amount),
                    nvl(split.id_original, split.id), split.till_number, split.pool_id, split.user_id, split.complex, split.outgoing);
            UPDATE pl_buyer_payment
            SET amount = split.amount - isplit_amount, amount_original = nvl(split.amount_original, split.amount),
                id_original = nvl(split.id_original, split.id)
            WHERE id = split.id;
        END IF;

        INSERT INTO pl_buyer_payment_receipt (complex, vendor_company_id, filing_id, buyer_id, buyer_company_id, user_id, is_draft,
                                              the_date, pool_id, name)
        VALUES (2, icompany_id, nvl(ifiling_id, 0), 0, 0, 0, 0, trunc(sysdate()), pool,
                substr(nvl(iname_prefix, '') || ' #' || nvl(doc, ''), 1, 20))
        RETURNING id INTO receipt;

        FOR n IN 1 .. cardinality(coalesce(iinventory_ids, '{}')) LOOP
            -- Billed once, by one receipt: a vehicle billed or closed meanwhile, or not the
            -- company's, stops the posting.
            UPDATE pl_inventory I
            SET vendor_billed_date = coalesce(I.vendor_billed_date, sysdate()), vendor_paid_date = coalesce(I.vendor_paid_date, sysdate())
            WHERE I.id = iinventory_ids[n] AND I.pool_id = pool AND nvl(I.action_pending, 0) <> 0
              AND nvl(I.arbitration_flag, 0) = 0 AND I.sale_date IS NOT NULL AND I.vendor_billed_date IS NULL
              AND EXISTS (SELECT 1 FROM pl_orgbox F WHERE F.id = I.filing_id AND F.company_id = icompany_id
                                                      AND (nvl(ifiling_id, 0) = 0 OR F.id = ifiling_id));
            GET DIAGNOSTICS changed = ROW_COUNT;
            IF changed = 0 THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            -- Each vehicle's result is the server's, not only their sum: a result moved from
            -- one vehicle to another would bill the vendor for the wrong vehicles.
            v_amount := nvl(pkg_pl_complex_payment.get_proceed_result(iinventory_ids[n]), 0);
            IF nvl(iresults[n], 0) <> v_amount THEN
                result := -2;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            server_total := server_total + v_amount;
            IF nvl(iresults[n], 0) >= 0 THEN
                proceeds_sum := proceeds_sum + nvl(iresults[n], 0);
            ELSE
                loss_sum := loss_sum + iresults[n];
            END IF;
            -- A result of 0 gets its row too (proceeds of 0.00): it is the vehicle's one link to
            -- the receipt, by which deleting the receipt or taking the vehicle out of it bills it
            -- no more.
            INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id,
                                           payment_type_id, receipt_id)
            VALUES (iinventory_ids[n], CASE WHEN iresults[n] < 0 THEN 1 ELSE 0 END, abs(nvl(iresults[n], 0)),
                    substr('Vendor Complex Payment: Payee: ' || company_name, 1, 100), trunc(sysdate()),
                    CASE WHEN iresults[n] < 0 THEN 3 ELSE 1 END, doc, pool, session_user_id(), ipayment_type_id, receipt);
        END LOOP;
        FOR n IN 1 .. cardinality(coalesce(icharge_ids, '{}')) LOOP
            UPDATE pl_company_charges SET receipt_id = receipt
            WHERE id = icharge_ids[n] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
            RETURNING pl_company_charges.amount INTO v_amount;
            IF NOT FOUND THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            charges_total := charges_total + nvl(v_amount, 0);
        END LOOP;
        FOR n IN 1 .. cardinality(coalesce(ipayment_ids, '{}')) LOOP
            UPDATE pl_buyer_payment SET receipt_id = receipt
            WHERE id = ipayment_ids[n] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
              AND upper(vendor_or_buyer) = 'VENDOR' AND nvl(outgoing, 0) = 0 AND voided_date IS NULL
            RETURNING pl_buyer_payment.amount INTO v_amount;
            IF NOT FOUND THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            payments_total := payments_total + nvl(v_amount, 0);
        END LOOP;
        IF server_total <> nvl(ivehicles_total, 0) OR charges_total <> nvl(icharges_total, 0)
           OR payments_total <> nvl(ipayments_total, 0) THEN
            result := -2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

        IF selected_total <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto,
                                          payee)
            VALUES (1, selected_total, substr('Net Check/EFT to ' || company_name, 1, 100), trunc(sysdate()), ipayment_type_id,
                    doc::numeric, receipt, 0, icompany_id, nvl(ifiling_id, 0), 'VENDOR', 1, doc, pool, session_user_id(), 2, 2,
                    substr(ipayee, 1, 100));
        END IF;
        IF proceeds_sum <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto)
            VALUES (1, -proceeds_sum, 'Offset Proceeds closed by the receipt', trunc(sysdate()), ioffset_type_id, doc::numeric,
                    receipt, 0, icompany_id, nvl(ifiling_id, 0), 'VENDOR', 1, doc, pool, session_user_id(), 2, 1);
        END IF;
        IF loss_sum <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto)
            VALUES (0, loss_sum, 'Offset LOSs closed by the receipt', trunc(sysdate()), ioffset_type_id, doc::numeric,
                    receipt, 0, icompany_id, nvl(ifiling_id, 0), 'VENDOR', 3, doc, pool, session_user_id(), 2, 1);
        END IF;
        result := receipt;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    RETURN result;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_post_vendor_receipt(icompany_id bigint, ifiling_id bigint, iinventory_ids bigint[], iresults numeric[], icharge_ids bigint[], ipayment_ids bigint[], ivehicles_total numeric, icharges_total numeric, ipayments_total numeric, ipayment_type_id integer, ioffset_type_id integer, iname_prefix character varying, idoc_number character varying, ipayee character varying, isplit_payment_id bigint, isplit_amount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_vendor_receipt(icompany_id bigint, ifiling_id bigint, iinventory_ids bigint[], iresults numeric[], icharge_ids bigint[], ipayment_ids bigint[], ivehicles_total numeric, icharges_total numeric, ipayments_total numeric, ipayment_type_id integer, ioffset_type_id integer, iname_prefix character varying, idoc_number character varying, ipayee character varying, isplit_payment_id bigint, isplit_amount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_vendor_receipt(icompany_id bigint, ifiling_id bigint, iinventory_ids bigint[], iresults numeric[], icharge_ids bigint[], ipayment_ids bigint[], ivehicles_total numeric, icharges_total numeric, ipayments_total numeric, ipayment_type_id integer, ioffset_type_id integer, iname_prefix character varying, idoc_number character varying, ipayee character varying, isplit_payment_id bigint, isplit_amount numeric) TO zelto_user;
