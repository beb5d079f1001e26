-- after: 2203_credit_limits_of_each_pool
-- The credit limit the session's pool gives a buyer: its own, beside any other pool's, and
-- claiming no balance.
CREATE OR REPLACE FUNCTION quendrix.pl_set_credit_limit(kind text, iid bigint, ilimit numeric)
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
    -- The holder locked as for a change of its balance; the limit is the session's pool's own,
    -- whoever's money the balance holds.
    IF kind = 'orgbox' THEN
        PERFORM 1 FROM pl_orgbox WHERE id = iid FOR UPDATE;
    ELSE
        PERFORM 1 FROM pl_company WHERE id = iid FOR UPDATE;
    END IF;
    SELECT L.credit_limit INTO old FROM pl_account_limit L
    WHERE L.pool_id = session_pool_id() AND CASE kind WHEN 'orgbox' THEN L.orgbox_id ELSE L.company_id END = iid;
    IF old IS NOT DISTINCT FROM round(ilimit, 2) THEN
        RETURN 0;
    END IF;
    note := 'Changing Credit Limit from $' || pl_limit_text(old) || ' to $' || pl_limit_text(round(ilimit, 2));
    IF kind = 'orgbox' THEN
        INSERT INTO pl_account_limit AS L (pool_id, orgbox_id, credit_limit) VALUES (session_pool_id(), iid, round(ilimit, 2))
        ON CONFLICT (pool_id, orgbox_id) DO UPDATE SET credit_limit = EXCLUDED.credit_limit;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text, pool_id)
        VALUES (iid, sysdate(), session_user_id(), 0, note, session_pool_id());
    ELSE
        INSERT INTO pl_account_limit AS L (pool_id, company_id, credit_limit) VALUES (session_pool_id(), iid, round(ilimit, 2))
        ON CONFLICT (pool_id, company_id) DO UPDATE SET credit_limit = EXCLUDED.credit_limit;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, pool_id)
        VALUES (iid, sysdate(), session_user_id(), 0, note, session_pool_id());
    END IF;
    RETURN 1;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_set_credit_limit(kind text, iid bigint, ilimit numeric) FROM PUBLIC;
