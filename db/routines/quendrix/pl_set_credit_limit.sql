-- after: 1500_on_account_history_of_its_pool
-- The credit limit of an account of the session's pool (or of none yet, which it then becomes).
CREATE OR REPLACE FUNCTION quendrix.pl_set_credit_limit(kind text, iid integer, ilimit numeric)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    old numeric;
    note text;
BEGIN
    IF kind = 'orgbox' THEN
        PERFORM pl_require_admin('change a bidder''s credit limit');
    END IF;
    PERFORM pl_account_holder_check(kind, iid);
    PERFORM pl_require_action_right('actCreditLimit', 'change a buyer''s credit limit');
    IF ilimit IS NULL THEN
        RAISE EXCEPTION 'The credit limit must be a number' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_require_amount(ilimit, 'The credit limit', 0);
    PERFORM pl_account_state(kind, iid);
    IF kind = 'orgbox' THEN
        SELECT credit_limit INTO old FROM pl_orgbox WHERE id = iid FOR UPDATE;
    ELSE
        SELECT credit_limit INTO old FROM pl_company WHERE id = iid FOR UPDATE;
    END IF;
    IF old IS NOT DISTINCT FROM round(ilimit, 2) THEN
        RETURN 0;
    END IF;
    note := 'Changing Credit Limit from $' || pl_limit_text(old) || ' to $' || pl_limit_text(round(ilimit, 2));
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox
        SET credit_limit = ilimit,
            account_pool_id = CASE WHEN nvl(on_account, 0) = 0 AND ilimit = 0 THEN NULL ELSE coalesce(account_pool_id, session_pool_id()) END
        WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text, pool_id)
        VALUES (iid, sysdate(), session_user_id(), 0, note, session_pool_id());
    ELSE
        UPDATE pl_company
        SET credit_limit = ilimit,
            account_pool_id = CASE WHEN nvl(on_account, 0) = 0 AND ilimit = 0 THEN NULL ELSE coalesce(account_pool_id, session_pool_id()) END
        WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, pool_id)
        VALUES (iid, sysdate(), session_user_id(), 0, note, session_pool_id());
    END IF;
    RETURN 1;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_set_credit_limit(kind text, iid integer, ilimit numeric) FROM PUBLIC;
