-- after: 1500_on_account_history_of_its_pool
-- The one way a buyer account's balance moves: the balance and its history row (naming the
-- receipt, so that undoing the receipt undoes the move) together. The account becomes the
-- moving pool's, and no pool's again once its balance is 0 (a limit is each pool's own).
CREATE OR REPLACE FUNCTION quendrix.pl_account_move(kind text, iid bigint, delta numeric, stext text, ireceipt_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF delta IS NULL OR delta = 0 THEN
        RETURN;
    END IF;
    PERFORM pl_account_state(kind, iid);
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox
        SET on_account = nvl(on_account, 0) + delta,
            account_pool_id = CASE WHEN nvl(on_account, 0) + delta = 0 THEN NULL ELSE coalesce(account_pool_id, session_pool_id()) END
        WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text, receipt_id, pool_id)
        VALUES (iid, sysdate(), session_user_id(), delta, stext, ireceipt_id, session_pool_id());
    ELSE
        UPDATE pl_company
        SET on_account = nvl(on_account, 0) + delta,
            account_pool_id = CASE WHEN nvl(on_account, 0) + delta = 0 THEN NULL ELSE coalesce(account_pool_id, session_pool_id()) END
        WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, receipt_id, pool_id)
        VALUES (iid, sysdate(), session_user_id(), delta, stext, ireceipt_id, session_pool_id());
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_account_move(kind text, iid bigint, delta numeric, stext text, ireceipt_id bigint) FROM PUBLIC;
