-- after: 1252_account_kept_by_one_pool
-- A buyer account (a bidder, 'orgbox', or a buyer company, 'company') locked for a change of its
-- balance: what it holds and how far below 0 the session's pool lets it go (its own limit). The
-- pools of a domain share the buyer, but a balance is one pool's money: the session of another
-- pool neither changes nor spends it (an empty account is no pool's until one puts money on it;
-- a limit claims nothing).
CREATE OR REPLACE FUNCTION quendrix.pl_account_state(kind text, iid bigint, OUT balance numeric, OUT credit_limit numeric)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    keeper bigint;
    pool constant integer := session_pool_id();
BEGIN
    IF kind = 'orgbox' THEN
        SELECT nvl(O.on_account, 0), O.account_pool_id INTO balance, keeper
        FROM pl_orgbox O WHERE O.id = iid FOR UPDATE;
    ELSE
        SELECT nvl(C.on_account, 0), C.account_pool_id INTO balance, keeper
        FROM pl_company C WHERE C.id = iid FOR UPDATE;
    END IF;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No such account holder: %', iid USING ERRCODE = 'no_data_found';
    END IF;
    credit_limit := pl_credit_limit(kind, iid);
    IF keeper IS NOT NULL AND pool IS NOT NULL AND keeper <> pool THEN
        RAISE EXCEPTION 'This buyer''s on-account balance and credit limit are another pool''s money: only that pool changes or spends them.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_account_state(kind text, iid bigint, OUT balance numeric, OUT credit_limit numeric) FROM PUBLIC;
