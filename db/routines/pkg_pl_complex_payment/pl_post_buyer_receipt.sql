-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(ireceipt_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    company bigint;
    refused text;
    items record;
    paid numeric;
    drawn numeric;
    account record;
    result integer := 0;
BEGIN
    IF cardinality(coalesce(iinventory_ids, '{}')) <> cardinality(coalesce(iauction_ids, '{}')) THEN
        RAISE EXCEPTION 'Each vehicle needs its auction.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_require_amount(ivehicles_total, 'The vehicles total', 0);
    PERFORM pl_require_amount(icharges_total, 'The A/R charges total', NULL);
    PERFORM pl_require_amount(iprepaids_total, 'The prepaids total', NULL);
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = pool AND nvl(vendor_company_id, 0) = 0 AND nvl(receipt_done, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 3;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P
               WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
                 AND NOT pl_session_action_right(pkg_pl_complex_payment.payment_type_action(P.payment_type_id))
                 AND NOT pl_session_action_right('actPayComplex')) THEN
        RAISE EXCEPTION 'You may not take this kind of payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl(ifp_company_id, 0) > 0 AND NOT EXISTS (
        SELECT 1 FROM pl_company C JOIN pl_pool PL ON PL.id = pool
        WHERE C.id = ifp_company_id AND C.domain_id IN (PL.buyer_domain_id, PL.vendor_domain_id)) THEN
        RAISE EXCEPTION 'The floor plan company is not one of this pool.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    -- The vehicles are financed only by a receipt of one Floor Plan payment of that company.
    IF nvl(ifp_company_id, 0) > 0 AND NOT (SELECT count(*) = 1 AND bool_and(P.payment_type_id = 10 AND P.fp_company_id = ifp_company_id)
                                           FROM pl_buyer_payment P WHERE P.receipt_id = r.id) THEN
        RAISE EXCEPTION 'Only a receipt of one Floor Plan payment of that company finances its vehicles.'
            USING ERRCODE = 'check_violation';
    END IF;
    company := pkg_pl_complex_payment.receipt_buyer_company(r);
    SELECT coalesce(T.name::text, 'Payment type ' || P.payment_type_id) INTO refused
    FROM pl_buyer_payment P LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
    WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
      AND P.payment_type_id = ANY (pkg_pl_complex_payment.refused_payment_types(r.buyer_id, company))
    ORDER BY P.id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '% is not accepted from this buyer.', refused USING ERRCODE = 'check_violation';
    END IF;
    -- On Account rows draw the buyer's account: it is locked before the credit is judged, so that
    -- receipts drawing on one account at once are judged one after the other.
    SELECT sum(P.amount) INTO drawn FROM pl_buyer_payment P WHERE P.receipt_id = r.id AND P.payment_type_id = 6;
    IF drawn IS NOT NULL THEN
        SELECT * INTO account FROM pkg_pl_complex_payment.buyer_account(company, r.buyer_id);
        PERFORM pl_account_state(account.kind, account.holder);
    END IF;
    refused := pkg_pl_complex_payment.buyer_receipt_payments_refusal(r, company);
    IF refused IS NOT NULL THEN
        RAISE EXCEPTION '%', refused USING ERRCODE = 'check_violation';
    END IF;
    -- What the cashier took, counted before the prepaids join the receipt.
    SELECT sum(P.amount) INTO paid FROM pl_buyer_payment P WHERE P.receipt_id = r.id;

    BEGIN
        SELECT * INTO items
        FROM pkg_pl_complex_payment.close_buyer_items(r.id, company, coalesce(iinventory_ids, '{}'),
                                                      coalesce(iauction_ids, '{}'), coalesce(icharge_ids, '{}'), coalesce(iprepaid_ids, '{}'));
        IF NOT items.all_open THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF items.cars_total <> nvl(ivehicles_total, 0) OR items.charges_total <> nvl(icharges_total, 0)
           OR items.prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF paid <> items.cars_total + items.charges_total - items.prepaids_total THEN
            RAISE EXCEPTION 'The payments (%) do not equal what the receipt closes (%).', to_char(paid, 'FM999999999990.00'),
                to_char(items.cars_total + items.charges_total - items.prepaids_total, 'FM999999999990.00')
                USING ERRCODE = 'check_violation';
        END IF;
        UPDATE pl_inventory I
        SET fp_company_id = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END,
            fp_amount = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END
        FROM unnest(items.car_ids, items.car_totals) AS T (id, total)
        WHERE I.id = T.id AND I.pool_id = pool
          AND (I.fp_company_id IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END
               OR I.fp_amount IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END);
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = r.id;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    IF result <> 0 THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(complex, 0) = 0;
        DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    ELSIF nvl(drawn, 0) <> 0 THEN
        -- Paid On Account is owed, not received: the account's balance falls by it.
        PERFORM pl_account_move(account.kind, account.holder, -drawn, format('Receipt # %s paid on account', r.id), r.id);
    END IF;
    RETURN result;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(ireceipt_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(ireceipt_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(ireceipt_id bigint, iinventory_ids bigint[], iauction_ids bigint[], icharge_ids bigint[], iprepaid_ids bigint[], ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id bigint) TO zelto_user;
