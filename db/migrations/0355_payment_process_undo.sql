-- Payment processes: the stock numbers a run's check pays, and the undo of one advance run,
-- which the sale's undo now shares. A run whose checks have moved on at the bank (a check or a
-- vendor payment deposited, a check cleared or voided) is not undone: its money is out, and
-- removing the receipts would leave the registers naming checks nobody issued.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The check registers stamp a voided check here; the undo looks at it already.
ALTER TABLE pl_buyer_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;

-- The stock numbers paid by the check inum of the process iprocess_id, in stock order, joined by
-- ", " (the vehicles of the process that carry a run payment with that number). Empty for a
-- process of another pool: the row policies of the vehicles keep it out.
CREATE FUNCTION pl_get_ctrl_nums_for_check(iprocess_id integer, inum varchar) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce(string_agg(cast(S.ctrl_num AS text), ', ' ORDER BY S.ctrl_num), '')
    FROM (SELECT DISTINCT I.ctrl_num
          FROM pl_inventory I
          JOIN pl_vendor_payment P ON P.inventory_id = I.id
          WHERE I.adv_vendor_payment_id = iprocess_id AND I.pool_id = session_pool_id()
            AND P.manually_entered IS NULL AND P.type IN (1, 3) AND trim(P.num) = trim(inum)) S
$$;

-- Why the processes cannot be undone: empty when they can. A check of a process has been
-- deposited, cleared or voided, or a vendor payment it wrote has been deposited.
CREATE FUNCTION pkg_pl_complex_payment.runs_undo_refusal(iruns integer[]) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce((
        SELECT format('Check #%s of payment process %s is %s: the process cannot be undone.', nvl(trim(B.doc_number), cast(B.num AS text)), B.migration_id,
                      CASE WHEN B.voided_date IS NOT NULL THEN 'voided'
                           WHEN B.cleared_date IS NOT NULL THEN 'cleared' ELSE 'deposited' END)
        FROM pl_buyer_payment B
        WHERE B.migration_id = ANY (iruns) AND B.pool_id = session_pool_id()
          AND (B.deposited_date IS NOT NULL OR B.cleared_date IS NOT NULL OR B.voided_date IS NOT NULL)
        ORDER BY B.migration_id, B.id LIMIT 1), (
        SELECT format('Check #%s of payment process %s is deposited: the process cannot be undone.', trim(P.num), P.migration_id)
        FROM pl_vendor_payment P
        WHERE P.migration_id = ANY (iruns) AND P.pool_id = session_pool_id() AND P.deposited_date IS NOT NULL
        ORDER BY P.migration_id, P.id LIMIT 1), '')
$$;

-- Undoes the processes whole: each is stamped undone, its receipts with their payment rows and
-- the proceeds and loss payments it wrote are removed, and its vehicles (and iextra, the other
-- vehicles whose run payments go too) are unbilled. Rows that users entered or billed by hand
-- stay. Each process is recorded as undone in the session's name. Its callers run with their
-- owner's rights, so every statement names the session's pool itself.
CREATE FUNCTION pkg_pl_complex_payment.undo_runs(iruns integer[], iextra integer[]) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    vehicles integer[];
BEGIN
    SELECT coalesce(array_agg(I.id), '{}') INTO vehicles
    FROM pl_inventory I
    WHERE I.pool_id = pool AND (I.id = ANY (iextra) OR I.adv_vendor_payment_id = ANY (iruns));
    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = ANY (iruns) AND pool_id = pool;
    PERFORM quendrix.record_money_exception('UNDO_PAYMENT_PROCESS', R, NULL, 'payment process ' || R, NULL, NULL)
    FROM unnest(iruns) AS R;
    -- The run's own payments leave with the receipts that issued them.
    UPDATE pl_vendor_payment SET receipt_id = NULL
    WHERE migration_id = ANY (iruns) AND pool_id = pool AND manually_entered IS NULL AND receipt_id IN (
        SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (iruns) AND R.pool_id = pool);
    DELETE FROM pl_vendor_payment P
    USING pl_inventory I
    WHERE I.id = P.inventory_id AND I.pool_id = pool AND P.manually_entered IS NULL AND P.type IN (1, 3)
      AND (P.migration_id = ANY (iruns) OR P.inventory_id = ANY (vehicles));
    DELETE FROM pl_buyer_payment WHERE migration_id = ANY (iruns) AND pool_id = pool
      AND receipt_id IN (SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (iruns) AND R.pool_id = pool);
    DELETE FROM pl_buyer_payment_receipt WHERE migration_id = ANY (iruns) AND pool_id = pool AND nvl(vendor_company_id, 0) <> 0;
    UPDATE pl_inventory SET vendor_billed_date = NULL, vendor_paid_date = NULL,
                            adv_vendor_payment_id = CASE WHEN adv_vendor_payment_id = ANY (iruns) THEN NULL
                                                         ELSE adv_vendor_payment_id END
    WHERE id = ANY (vehicles) AND pool_id = pool AND manually_billed IS NULL;
END
$$;

-- "Undo Payment Results": undoes one advance run of the session's pool, all or nothing. Allowed
-- to a user with the restricted undo's right, or to a privileged user with the old undo's.
-- ORESULT: empty when undone, else why not (nothing changed).
CREATE FUNCTION pkg_pl_complex_payment.undo_advance_payment(iprocess_id integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

-- The sale's undo, now through the same routine: the right of its action, and refused (nothing
-- undone) when one of the processes has a check that moved on at the bank. Both undos run with
-- their owner's rights (the routines they share are not the sessions'); every statement names
-- the session's pool.
CREATE OR REPLACE FUNCTION pl_undo_checks_from_sale(iauctionid integer, OUT oruns integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    runs integer[];
    sale integer[];
    why text;
BEGIN
    IF NOT pl_session_action_right('actUndoCheckFromSale') THEN
        RAISE EXCEPTION 'You are not allowed to undo the checks of a sale.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT coalesce(array_agg(DISTINCT adv_vendor_payment_id) FILTER (WHERE nvl(adv_vendor_payment_id, 0) > 0), '{}'),
           coalesce(array_agg(id), '{}')
    INTO runs, sale
    FROM pl_inventory
    WHERE auction_id = iauctionid AND pool_id = session_pool_id();
    IF NOT EXISTS (SELECT 1 FROM pl_auction WHERE id = iauctionid AND pool_id = session_pool_id() AND (date_vendors_billed IS NOT NULL OR cardinality(runs) > 0)) THEN
        RAISE EXCEPTION 'The Process Was Not Executed For This Sale!!! There Is Nothing To Undo!!!';
    END IF;
    why := pkg_pl_complex_payment.runs_undo_refusal(runs);
    IF why <> '' THEN
        RAISE EXCEPTION '%', why;
    END IF;
    PERFORM pkg_pl_complex_payment.undo_runs(runs, sale);
    UPDATE pl_auction SET date_vendors_billed = NULL WHERE id = iauctionid AND pool_id = session_pool_id();
    oruns := cardinality(runs);
END
$$;

REVOKE ALL ON FUNCTION pl_get_ctrl_nums_for_check(integer, varchar),
    pkg_pl_complex_payment.runs_undo_refusal(integer[]),
    pkg_pl_complex_payment.undo_runs(integer[], integer[]),
    pkg_pl_complex_payment.undo_advance_payment(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_get_ctrl_nums_for_check(integer, varchar),
    pkg_pl_complex_payment.undo_advance_payment(integer) TO zelto_user, zelto_admin;
