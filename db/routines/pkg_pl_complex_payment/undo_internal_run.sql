-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    kind constant text := upper(trim(nvl(ikind, '')));
    run pl_adv_vendor_payment%ROWTYPE;
BEGIN
    IF kind NOT IN ('TOWING', 'REIMBURSE') THEN
        oresult := 'There is no such kind of payment run.';
        RETURN;
    END IF;
    IF pool IS NULL
       OR NOT pl_session_action_right(CASE kind WHEN 'TOWING' THEN 'actUndoAdvanceTowerPayment'
                                               ELSE 'actUndoAdvanceReimbursment' END) THEN
        RAISE EXCEPTION 'You are not allowed to undo this payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    SELECT * INTO run FROM pl_adv_vendor_payment WHERE id = iprocess_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND OR (kind = 'TOWING' AND nvl(run.towing, 0) <> 1) OR (kind = 'REIMBURSE' AND nvl(run.reimburse, 0) <> 1) THEN
        oresult := 'There is no such payment process.';
        RETURN;
    END IF;
    IF run.undo_date IS NOT NULL THEN
        oresult := format('Payment process %s was undone on %s already.', iprocess_id, to_char(run.undo_date, 'MM/DD/YYYY'));
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.runs_undo_refusal(ARRAY[iprocess_id]);
    IF oresult <> '' THEN
        RETURN;
    END IF;
    IF kind = 'TOWING' THEN
        UPDATE pl_inventory_internal R
        SET paid_date = NULL, paid_document = NULL, paid_payment_id = NULL, paid_comments = NULL
        WHERE R.paid_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    ELSE
        UPDATE pl_inventory_internal R
        SET reimbursment_date = NULL, reimbursment_document = NULL, reimbursment_payment_id = NULL,
            reimbursment_comment = NULL
        WHERE R.reimbursment_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    END IF;
    -- Its checks go with it (none was deposited, cleared or voided: the refusal above).
    DELETE FROM pl_buyer_payment P
    WHERE P.migration_id = iprocess_id AND P.pool_id = pool AND upper(P.vendor_or_buyer) IN ('TOWER', 'YARD');
    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = iprocess_id AND pool_id = pool;
    PERFORM record_money_exception('UNDO_PAYMENT_PROCESS', iprocess_id, NULL, 'payment process ' || iprocess_id, NULL, NULL);
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id bigint, OUT oresult character varying) TO zelto_user;
