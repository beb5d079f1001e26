-- after: 0117_company_ar_payments
-- "Undo Payment Results": undoes one advance run of the session's pool, all or nothing. Allowed
-- to a user with the restricted undo's right, or to a privileged user with the old undo's.
-- ORESULT: empty when undone, else why not (nothing changed).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_advance_payment(iprocess_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    run pl_adv_vendor_payment%ROWTYPE;
BEGIN
    IF session_pool_id() IS NULL
       OR NOT (pl_session_action_right('actUndoAdvancePaymentRestricted')
               OR (session_is_admin() AND pl_session_action_right('actUndoAdvancePayment'))) THEN
        RAISE EXCEPTION 'You are not allowed to undo advance vendor payments.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    SELECT * INTO run FROM pl_adv_vendor_payment WHERE id = iprocess_id AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND OR nvl(run.advance, 0) <= 0 THEN
        oresult := 'There is no such advance payment process.';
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
    PERFORM pkg_pl_complex_payment.undo_runs(ARRAY[iprocess_id], '{}');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.undo_advance_payment(iprocess_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_advance_payment(iprocess_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.undo_advance_payment(iprocess_id bigint, OUT oresult character varying) TO zelto_user;
