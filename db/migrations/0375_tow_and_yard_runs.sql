-- The towing-company payment run and the yard reimbursement run: the open tows each pays, the
-- posting of a run in one call and its undo. A run pays every open tow of each chosen payee (a
-- towing company, or the yard a tow ended at) with one check, numbered from the starting number
-- in the order of the choice; a payee with nothing left still uses up its number, so that the
-- numbers match the check report the user saw before saying Yes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX IF NOT EXISTS pl_inventory_internal_paid_ix ON pl_inventory_internal (paid_payment_id);
CREATE INDEX IF NOT EXISTS pl_inventory_internal_reimbursed_ix ON pl_inventory_internal (reimbursment_payment_id);

-- The open tows of the session's pool that a run of ikind ('TOWING' or 'REIMBURSE') pays, each
-- with its payee (the towing company, or the destination yard) and amount, delivered by
-- iend_date, in the item filter (0 all, 1 vehicles, 2 other items). A towing run filters on the
-- destination yard (0 all, a yard, -11 non-network yards, -22 network yards); a reimbursement run
-- takes the sold vehicles that stand at the payer yard ilocation and were towed to another yard.
-- The same rows as the check report of payment id 0 counts.
CREATE FUNCTION pkg_pl_complex_payment.internal_run_items(ikind text, iitem integer, ilocation integer,
                                                          iend_date pg_catalog.date)
RETURNS TABLE (internal_id integer, payee_id integer, amount numeric)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT O.internal_id, CASE upper(ikind) WHEN 'TOWING' THEN O.tower_id ELSE O.dest_yard_id END, O.amount
    FROM vw_pl_tow_run_open O
    WHERE O.pool_id = session_pool_id()
      AND O.delivery_day <= iend_date
      AND (iitem = 0 OR (iitem = 1 AND O.not_vehicle = 0) OR (iitem = 2 AND O.not_vehicle = 1))
      AND CASE upper(ikind)
          WHEN 'TOWING' THEN O.paid_payment_id = 0 AND O.tower_id IS NOT NULL
              AND (ilocation = 0 OR O.dest_yard_id = ilocation OR (ilocation = -11 AND O.dest_network <= 0)
                   OR (ilocation = -22 AND O.dest_network > 0))
          WHEN 'REIMBURSE' THEN O.reimbursment_payment_id = 0 AND O.location_id = ilocation
              AND O.dest_yard_id <> O.location_id AND O.sale_date IS NOT NULL
          ELSE false END
$$;

-- Posts a run in one transaction, after the other runs of the pool (they take turns): the
-- process row first, then every open tow of each payee in iids (ids joined by commas, in the
-- order their checks are numbered from istart_check) is marked paid, or reimbursed, with its
-- check number, the process and the comment. Each update repeats the tow's open condition, so a
-- tow paid by another run meanwhile is left alone, and a run started again pays nothing twice.
-- iend_date is "DD-MON-YYYY". OPROCESS_ID is the process and OCHECKS the checks written; ORESULT
-- is empty when the run is posted, else why not, and then nothing stays (not even the process).
CREATE FUNCTION pkg_pl_complex_payment.pl_post_internal_run(ikind text, iids text, iitem integer, ilocation integer,
                                                            iend_date text, istart_check bigint,
                                                            OUT oprocess_id integer, OUT ochecks integer,
                                                            OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    kind constant text := upper(trim(nvl(ikind, '')));
    payees integer[];
    last_day pg_catalog.date;
    marked integer;
BEGIN
    oprocess_id := 0;
    ochecks := 0;
    oresult := '';
    IF kind NOT IN ('TOWING', 'REIMBURSE') THEN
        oresult := 'There is no such kind of payment run.';
        RETURN;
    END IF;
    IF pool IS NULL
       OR NOT pl_session_action_right(CASE kind WHEN 'TOWING' THEN 'actAdvanceTowerPayment' ELSE 'actAdvanceReimbursment' END) THEN
        RAISE EXCEPTION 'You are not allowed to run this payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF iids IS NULL OR iids !~ '^\s*[0-9]{1,9}(\s*,\s*[0-9]{1,9})*\s*$' THEN
        oresult := 'The payees must be a list of ids.';
        RETURN;
    END IF;
    payees := cast(string_to_array(regexp_replace(iids, '\s', '', 'g'), ',') AS integer[]);
    IF cardinality(payees) <> (SELECT count(DISTINCT P) FROM unnest(payees) AS P) THEN
        oresult := 'A payee is chosen twice.';
        RETURN;
    END IF;
    IF istart_check IS NULL OR istart_check <= 0 OR istart_check + cardinality(payees) - 1 > 9999999999 THEN
        oresult := 'The starting check number must be a number from 1 to 9999999999.';
        RETURN;
    END IF;
    BEGIN
        last_day := to_date(iend_date, 'DD-MON-YYYY');
    EXCEPTION WHEN others THEN
        last_day := NULL;
    END;
    IF last_day IS NULL THEN
        oresult := 'The end date must be a date.';
        RETURN;
    END IF;

    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    BEGIN
        oprocess_id := nextval('seq_pl_adv_vendor_payment');
        INSERT INTO pl_adv_vendor_payment (id, pool_id, user_id, the_date, starting_check_num, towing, reimburse)
        VALUES (oprocess_id, pool, session_user_id(), sysdate(), istart_check,
                CASE kind WHEN 'TOWING' THEN 1 END, CASE kind WHEN 'REIMBURSE' THEN 1 END);
        IF kind = 'TOWING' THEN
            UPDATE pl_inventory_internal R
            SET paid_date = sysdate(), paid_document = cast(istart_check + S.n - 1 AS text),
                paid_payment_id = oprocess_id, paid_comments = 'Paid by auto payment # ' || oprocess_id
            FROM pkg_pl_complex_payment.internal_run_items(kind, iitem, ilocation, last_day) T
            JOIN unnest(payees) WITH ORDINALITY AS S (payee, n) ON S.payee = T.payee_id
            WHERE R.id = T.internal_id AND nvl(R.paid_payment_id, 0) = 0
              AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
        ELSE
            UPDATE pl_inventory_internal R
            SET reimbursment_date = sysdate(), reimbursment_document = cast(istart_check + S.n - 1 AS text),
                reimbursment_payment_id = oprocess_id, reimbursment_comment = 'Reimbursed by auto payment # ' || oprocess_id
            FROM pkg_pl_complex_payment.internal_run_items(kind, iitem, ilocation, last_day) T
            JOIN unnest(payees) WITH ORDINALITY AS S (payee, n) ON S.payee = T.payee_id
            WHERE R.id = T.internal_id AND nvl(R.reimbursment_payment_id, 0) = 0
              AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool
                                                         AND I.location_id = ilocation AND I.sale_date IS NOT NULL);
        END IF;
        GET DIAGNOSTICS marked = ROW_COUNT;
        IF marked = 0 THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR003';
        END IF;
    EXCEPTION WHEN SQLSTATE 'ZR003' THEN
        oprocess_id := 0;
        oresult := 'Nothing is left to pay for the chosen payees: no payment process was written.';
        RETURN;
    END;
    SELECT count(DISTINCT CASE kind WHEN 'TOWING' THEN R.paid_document ELSE R.reimbursment_document END) INTO ochecks
    FROM pl_inventory_internal R
    WHERE CASE kind WHEN 'TOWING' THEN R.paid_payment_id ELSE R.reimbursment_payment_id END = oprocess_id;
END
$$;

-- "Undo Payment Results" of a towing (ikind 'TOWING') or reimbursement ('REIMBURSE') run of the
-- session's pool: its tows become open again for that run only, and the process is stamped
-- undone and recorded in the session's name. ORESULT: empty when undone, else why not.
CREATE FUNCTION pkg_pl_complex_payment.undo_internal_run(ikind text, iprocess_id integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    kind constant text := upper(trim(nvl(ikind, '')));
    run pl_adv_vendor_payment%ROWTYPE;
BEGIN
    IF kind NOT IN ('TOWING', 'REIMBURSE') THEN
        oresult := 'There is no such kind of payment run.';
        RETURN;
    END IF;
    IF pool IS NULL
       OR NOT pl_session_action_right(CASE kind WHEN 'TOWING' THEN 'actUndoAdvanceTowerPayment'
                                               ELSE 'actUndoAdvanceReimbursment' END) THEN
        RAISE EXCEPTION 'You are not allowed to undo this payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    SELECT * INTO run FROM pl_adv_vendor_payment WHERE id = iprocess_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND OR (kind = 'TOWING' AND nvl(run.towing, 0) <> 1) OR (kind = 'REIMBURSE' AND nvl(run.reimburse, 0) <> 1) THEN
        oresult := 'There is no such payment process.';
        RETURN;
    END IF;
    IF run.undo_date IS NOT NULL THEN
        oresult := format('Payment process %s was undone on %s already.', iprocess_id, to_char(run.undo_date, 'MM/DD/YYYY'));
        RETURN;
    END IF;
    IF kind = 'TOWING' THEN
        UPDATE pl_inventory_internal R
        SET paid_date = NULL, paid_document = NULL, paid_payment_id = NULL, paid_comments = NULL
        WHERE R.paid_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    ELSE
        UPDATE pl_inventory_internal R
        SET reimbursment_date = NULL, reimbursment_document = NULL, reimbursment_payment_id = NULL,
            reimbursment_comment = NULL
        WHERE R.reimbursment_payment_id = iprocess_id
          AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = R.inventory_id AND I.pool_id = pool);
    END IF;
    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = iprocess_id AND pool_id = pool;
    PERFORM record_money_exception('UNDO_PAYMENT_PROCESS', iprocess_id, NULL, 'payment process ' || iprocess_id, NULL, NULL);
    oresult := '';
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.internal_run_items(text, integer, integer, pg_catalog.date),
    pkg_pl_complex_payment.pl_post_internal_run(text, text, integer, integer, text, bigint),
    pkg_pl_complex_payment.undo_internal_run(text, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.internal_run_items(text, integer, integer, pg_catalog.date),
    pkg_pl_complex_payment.pl_post_internal_run(text, text, integer, integer, text, bigint),
    pkg_pl_complex_payment.undo_internal_run(text, integer) TO zelto_user, zelto_admin;
