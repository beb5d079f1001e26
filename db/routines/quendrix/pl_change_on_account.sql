-- after: 0001_base
-- "Change On Account" of the buyer editors: money the buyer pays in at the counter ("Buyer Makes
-- Payment On Account...") or takes out ("Buyer Takes Money From Account..."). The balance of an
-- account of the session's pool (or of none yet) moves by the amount, with its history row and
-- the audit entry, and the money itself is a cash payment row on a receipt of its own (in on the
-- cashier's open buyer till of the day, else on none): so it is in the day's deposit, the till,
-- the cash journals and the buyer journal like any money taken, yet never an open prepaid to be
-- spent a second time beside the balance it raised. Deleting that receipt at the desk gives the
-- money back and takes the balance back. A take never leaves the account owing more than its
-- credit limit.
CREATE OR REPLACE FUNCTION quendrix.pl_change_on_account(kind text, iid bigint, iamount numeric, itake integer, stext character varying)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    delta numeric;
    holder text := CASE kind WHEN 'orgbox' THEN 'Bidder' ELSE 'Buyer' END;
    pool constant integer := session_pool_id();
    state record;
    company bigint;
    bidder bigint := 0;
    till bigint;
    receipt bigint;
BEGIN
    PERFORM pl_account_holder_check(kind, iid);
    PERFORM pl_require_action_right(CASE WHEN nvl(itake, 0) <> 0 THEN 'actDelFromAccount' ELSE 'actAddOnAccount' END,
                                    'change a buyer''s money on account');
    IF iamount IS NULL OR iamount = 0 THEN
        RETURN 0;
    END IF;
    -- The direction is itake's: the amount itself is never below 0.
    PERFORM pl_require_amount(iamount, 'The amount', 0);
    IF btrim(coalesce(stext, '')) = '' THEN
        RAISE EXCEPTION 'The Comment must be filled in!!!' USING ERRCODE = 'check_violation';
    END IF;
    IF pool IS NULL THEN
        RAISE EXCEPTION 'Money is taken on account only in a pool''s session.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    delta := CASE WHEN coalesce(itake, 0) <> 0 THEN -iamount ELSE iamount END;
    SELECT * INTO state FROM pl_account_state(kind, iid);
    IF delta < 0 AND state.balance + delta < -state.credit_limit THEN
        RAISE EXCEPTION 'The buyer can take at most $% from this account: it may owe no more than its credit limit of $%.',
            to_char(greatest(state.balance + state.credit_limit, 0), 'FM999,999,999,990.00'),
            to_char(state.credit_limit, 'FM999,999,999,990.00')
            USING ERRCODE = 'check_violation';
    END IF;
    IF kind = 'orgbox' THEN
        SELECT O.company_id INTO company FROM pl_orgbox O WHERE O.id = iid;
        bidder := iid;
    ELSE
        company := iid;
    END IF;
    SELECT max(T.id) INTO till FROM pl_till T
    WHERE T.pool_id = pool AND T.user_id = session_user_id() AND T.type = 'BUYER' AND nvl(T.closed, 0) = 0
      AND T.accepted_date IS NULL AND T.the_date >= trunc(sysdate());
    INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                          buyer_company_id, complex, till_number)
    VALUES (0, CASE WHEN delta < 0 THEN 'Taken From Account' ELSE 'Paid On Account' END, 0, trunc(sysdate()), pool,
            session_user_id(), 0, bidder, company, 2, nvl(till, 0))
    RETURNING id INTO receipt;
    -- Money paid in is the receipt's own row (cleared, the receipt keeps it as a prepaid and takes
    -- the balance back); money paid out is its payment to the buyer, as a pay-back's is.
    INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, receipt_id, fp_company_id, company_id,
                                  orgbox_id, vendor_or_buyer, type, pool_id, user_id, complex, auto, till_number)
    VALUES (CASE WHEN delta < 0 THEN 1 ELSE 0 END, iamount, substr(stext, 1, 100), trunc(sysdate()), 1, receipt, 0, company, bidder,
            'BUYER', CASE WHEN delta < 0 THEN 1 ELSE 0 END, pool, session_user_id(), CASE WHEN delta < 0 THEN 2 ELSE 0 END,
            CASE WHEN delta < 0 THEN 2 ELSE 0 END, nvl(till, 0));
    UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = receipt;
    PERFORM pl_account_move(kind, iid, delta, stext, receipt);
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
REVOKE ALL ON FUNCTION quendrix.pl_change_on_account(kind text, iid bigint, iamount numeric, itake integer, stext character varying) FROM PUBLIC;
