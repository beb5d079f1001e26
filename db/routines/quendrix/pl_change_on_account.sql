-- after: 0001_base
-- "Change On Account" of the buyer editors: the balance of an account of the session's pool (or of
-- none yet) moves by the amount, with its history row and the audit entry.
CREATE OR REPLACE FUNCTION quendrix.pl_change_on_account(kind text, iid integer, iamount numeric, itake integer, stext character varying)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    delta numeric;
    holder text := CASE kind WHEN 'orgbox' THEN 'Bidder' ELSE 'Buyer' END;
BEGIN
    PERFORM pl_account_holder_check(kind, iid);
    IF iamount IS NULL OR iamount = 0 THEN
        RETURN 0;
    END IF;
    -- The direction is itake's: the amount itself is never below 0.
    PERFORM pl_require_amount(iamount, 'The amount', 0);
    IF btrim(coalesce(stext, '')) = '' THEN
        RAISE EXCEPTION 'The Comment must be filled in!!!' USING ERRCODE = 'check_violation';
    END IF;
    delta := CASE WHEN coalesce(itake, 0) <> 0 THEN -iamount ELSE iamount END;
    PERFORM pl_account_move(kind, iid, delta, stext, NULL);
    IF kind = 'orgbox' THEN
        PERFORM pkg_pl_except_event.log_change_bidderonaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    ELSE
        PERFORM pkg_pl_except_event.log_change_buyeronaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    END IF;
    RETURN 1;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_change_on_account(kind text, iid integer, iamount numeric, itake integer, stext character varying) FROM PUBLIC;
