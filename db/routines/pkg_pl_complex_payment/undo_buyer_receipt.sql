-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id bigint, ikeep boolean)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r pl_buyer_payment_receipt;
    why varchar;
    used record;
    credit record;
    state record;
    floor_plan_paid boolean;
    paid_out numeric;
BEGIN
    IF ikeep AND NOT pl_session_action_right('actClearReceipt') THEN
        RETURN 'You may not clear receipts.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceipt') AND NOT pl_session_action_right('actDeleteReceiptRestricted') THEN
        RETURN 'You may not delete receipts.';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = session_pool_id() AND nvl(vendor_company_id, 0) = 0 AND nvl(filing_id, 0) = 0
      AND migration_id IS NULL
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'There is no such buyer receipt.';
    END IF;
    IF NOT ikeep AND NOT pl_session_action_right('actDeleteReceiptRestricted') AND NOT session_is_admin()
       AND coalesce(trunc(r.the_date) < trunc(sysdate()), true)
       AND (EXISTS (SELECT 1 FROM pl_buyer_payment WHERE receipt_id = r.id)
            OR EXISTS (SELECT 1 FROM pl_auction_inventory WHERE receipt_id = r.id)) THEN
        RETURN 'Only receipts of today or without vehicles and payments may be deleted.';
    END IF;
    why := pkg_pl_complex_payment.buyer_receipt_refusal(r.id);
    IF why <> '' THEN
        RETURN why;
    END IF;
    -- Money of a deposit already made (a closed or accepted till's, a check deposited, or money
    -- of an earlier day's deposit) stays as it went to the bank, and money paid out on an earlier
    -- day (a take, a prepaid paid back) as it went out: deleting the receipt would rewrite that
    -- day. Money taken is paid back instead, as an earlier day's prepaid is (clearing keeps it as
    -- the buyer's prepaid); a payout comes back as a new payment of today, a check is voided.
    IF NOT ikeep THEN
        why := pkg_pl_complex_payment.banked_receipt_payment(r.id);
        IF why LIKE '% went out on %' THEN
            RETURN why || CASE WHEN EXISTS (SELECT 1 FROM pl_buyer_payment P WHERE P.receipt_id = r.id AND nvl(P.outgoing, 0) <> 0
                                                   AND P.payment_type_id = 2 AND P.cleared_date IS NULL AND P.voided_date IS NULL)
                               THEN ': void the check (Check Voiding) instead of deleting the receipt.'
                               ELSE ': take the money back in with a new payment of today instead of deleting the receipt.' END;
        ELSIF why <> '' THEN
            RETURN why || ': pay it back instead of deleting the receipt.';
        END IF;
    END IF;
    -- Money paid out to the buyer (taken from its account, or a prepaid paid back) went out for
    -- good: a clear, which keeps a receipt's money as the buyer's prepaids, has nothing to keep
    -- such a payout on.
    IF ikeep THEN
        SELECT sum(P.amount) INTO paid_out FROM pl_buyer_payment P
        WHERE P.receipt_id = r.id AND nvl(P.outgoing, 0) <> 0 AND upper(P.vendor_or_buyer) = 'BUYER';
        IF paid_out IS NOT NULL THEN
            RETURN format('This receipt paid $%s out to the buyer: clearing it would leave the payout on no receipt. '
                          'Delete it on its day to take the money back in.', to_char(paid_out, 'FM999,999,999,990.00'));
        END IF;
    END IF;
    -- The A/R credit a vehicle's removal gave goes with the receipt, whether its payments are kept
    -- or not; once it paid something else, that receipt goes first.
    SELECT P.id, P.receipt_id INTO used FROM pl_buyer_payment P
    WHERE P.pool_id = r.pool_id AND nvl(P.receipt_id, 0) <> 0
      AND (P.credit_from_receipt_id = r.id
           OR P.id_original IN (SELECT C.id FROM pl_buyer_payment C WHERE C.credit_from_receipt_id = r.id))
    LIMIT 1;
    IF FOUND THEN
        RETURN format('The A/R credit a vehicle taken from this receipt left is used on receipt #%s; delete that receipt first.',
                      used.receipt_id);
    END IF;
    -- What the receipt did to on-account balances is undone with it: its On Account rows drew the
    -- account (given back), its vehicles' removals credited it (taken back). A credit taken back
    -- after it was spent leaves the buyer owing it, but never beyond the credit limit.
    FOR credit IN SELECT 'company' AS kind, company_id AS holder, sum(amount) AS amount FROM pl_company_onaccount
                  WHERE receipt_id = r.id GROUP BY company_id HAVING sum(amount) <> 0
                  UNION ALL
                  SELECT 'orgbox', orgbox_id, sum(amount) FROM pl_orgbox_onaccount
                  WHERE receipt_id = r.id GROUP BY orgbox_id HAVING sum(amount) <> 0
                  ORDER BY 1, 2 LOOP
        SELECT * INTO state FROM pl_account_state(credit.kind, credit.holder);
        IF credit.amount > 0 AND state.balance - credit.amount < -state.credit_limit THEN
            RETURN format('The on-account credit a vehicle taken from this receipt left is spent, and taking it back would exceed the credit limit by $%s; '
                          'delete the receipts it paid first.',
                          to_char(credit.amount - state.balance - state.credit_limit, 'FM999999999990.00'));
        END IF;
    END LOOP;
    floor_plan_paid := EXISTS (SELECT 1 FROM pl_inventory I JOIN pl_auction_inventory AI ON AI.inventory_id = I.id
                               WHERE AI.receipt_id = r.id AND I.pool_id = r.pool_id
                                 AND (I.fp_paid_date IS NOT NULL OR I.fp_paid_amount IS NOT NULL));
    IF ikeep THEN
        PERFORM pkg_pl_except_event.log_clear_buyerpayment(r.id);
    ELSE
        PERFORM pkg_pl_except_event.log_delete_buyerpayment(r.id);
    END IF;
    -- The vehicles were financed through this receipt: they are not any longer, unless the floor
    -- plan company's payment is on record already.
    UPDATE pl_inventory I SET fp_company_id = NULL, fp_amount = NULL
    WHERE I.pool_id = r.pool_id AND nvl(I.fp_company_id, 0) <> 0 AND I.fp_paid_date IS NULL AND I.fp_paid_amount IS NULL
      AND I.id IN (SELECT AI.inventory_id FROM pl_auction_inventory AI WHERE AI.receipt_id = r.id);
    UPDATE pl_auction_inventory SET is_paid = NULL, receipt_id = NULL WHERE receipt_id = r.id;
    UPDATE pl_company_charges SET receipt_id = NULL WHERE receipt_id = r.id AND pool_id = r.pool_id;
    FOR credit IN SELECT 'company' AS kind, company_id AS holder, sum(amount) AS amount FROM pl_company_onaccount
                  WHERE receipt_id = r.id GROUP BY company_id HAVING sum(amount) <> 0
                  UNION ALL
                  SELECT 'orgbox', orgbox_id, sum(amount) FROM pl_orgbox_onaccount
                  WHERE receipt_id = r.id GROUP BY orgbox_id HAVING sum(amount) <> 0
                  ORDER BY 1, 2 LOOP
        PERFORM pl_account_move(credit.kind, credit.holder, -credit.amount,
                                format(CASE WHEN credit.kind = 'company' THEN 'Receipt # %s was %s' ELSE 'Receipt #%s was %s' END,
                                       r.id, CASE WHEN ikeep THEN 'cleared' ELSE 'deleted' END), r.id);
    END LOOP;
    -- The open A/R prepaids the removals made (with their split parts) go as well.
    DELETE FROM pl_buyer_payment P
    WHERE P.pool_id = r.pool_id AND nvl(P.receipt_id, 0) = 0
      AND (P.credit_from_receipt_id = r.id
           OR P.id_original IN (SELECT C.id FROM pl_buyer_payment C WHERE C.credit_from_receipt_id = r.id));
    IF ikeep THEN
        -- Only money that came in stays as the buyer's prepaids: On Account rows were owed (their
        -- draw is given back above), Offset rows cancelled the A/R credit that just went, and a
        -- Floor Plan row the finance company has not paid brought nothing in.
        DELETE FROM pl_buyer_payment
        WHERE receipt_id = r.id
          AND (nvl(auto, 0) <> 0
               OR (nvl(complex, 0) = 0 AND (payment_type_id IN (6, 7, 11) OR (payment_type_id = 10 AND NOT floor_plan_paid))));
        UPDATE pl_buyer_payment
        SET receipt_id = NULL, complex = 2, type = 4, vendor_or_buyer = 'BUYER',
            company_id = coalesce(nullif(company_id, 0), pkg_pl_complex_payment.receipt_buyer_company(r)),
            orgbox_id = coalesce(nullif(orgbox_id, 0), r.buyer_id, 0)
        WHERE receipt_id = r.id;
    ELSE
        -- An A/R payment receipt's payment goes with it, as the A/R payment screens delete it;
        -- other receipts give their A/R prepaids back.
        IF nvl(r.complex, 0) <> 1 THEN
            UPDATE pl_buyer_payment SET receipt_id = NULL
            WHERE receipt_id = r.id AND nvl(complex, 0) <> 0 AND nvl(auto, 0) = 0;
        END IF;
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id;
    END IF;
    DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id bigint, ikeep boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id bigint, ikeep boolean) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_buyer_receipt(ireceipt_id bigint, ikeep boolean) TO zelto_user;
