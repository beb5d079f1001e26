-- after: 1251_deposit_counts_money_that_came_in
-- Whose money an account is, is the account routines' to say (they run as the owner): a session's
-- own statement neither names nor changes the pool of a company's or a bidder's account.
CREATE OR REPLACE FUNCTION quendrix.pl_guard_account_pool()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin')
       AND ((TG_OP = 'INSERT' AND NEW.account_pool_id IS NOT NULL)
            OR (TG_OP = 'UPDATE' AND NEW.account_pool_id IS DISTINCT FROM OLD.account_pool_id)) THEN
        RAISE EXCEPTION 'The pool of an on-account balance is set only by its own actions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_guard_account_pool() FROM PUBLIC;
