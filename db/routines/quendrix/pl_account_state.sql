-- after: 1250_on_account_is_money_owed
-- A buyer account (a bidder, 'orgbox', or a buyer company, 'company') locked for a change of its
-- balance: what it holds and how far below 0 it may go.
CREATE OR REPLACE FUNCTION quendrix.pl_account_state(kind text, iid integer, OUT balance numeric, OUT credit_limit numeric)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF kind = 'orgbox' THEN
        SELECT nvl(O.on_account, 0), nvl(O.credit_limit, 0) INTO balance, credit_limit FROM pl_orgbox O WHERE O.id = iid FOR UPDATE;
    ELSE
        SELECT nvl(C.on_account, 0), nvl(C.credit_limit, 0) INTO balance, credit_limit FROM pl_company C WHERE C.id = iid FOR UPDATE;
    END IF;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No such account holder: %', iid USING ERRCODE = 'no_data_found';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_account_state(kind text, iid integer, OUT balance numeric, OUT credit_limit numeric) FROM PUBLIC;
