-- after: 0001_base
-- Sessions change a balance or a limit only through the functions below (which run as the
-- owner); an edit of the record that tries is refused, so a stale editor cannot undo a change.
-- A new company or bidder starts without either: a row inserted with a balance would be credit
-- made from nothing, paid out On Account like any other.
CREATE OR REPLACE FUNCTION quendrix.pl_guard_account_columns()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF nvl(NEW.on_account, 0) <> 0 OR nvl(NEW.credit_limit, 0) <> 0 THEN
            RAISE EXCEPTION 'A new account starts without an on-account balance or a credit limit; they are set only by their own actions'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF NEW.on_account IS DISTINCT FROM OLD.on_account OR NEW.credit_limit IS DISTINCT FROM OLD.credit_limit THEN
        RAISE EXCEPTION 'The on-account balance and the credit limit are changed only by their own actions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_guard_account_columns() FROM PUBLIC;
