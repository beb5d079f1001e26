-- after: 0117_company_ar_payments
-- Moves the given checks of the session's pool from one register state to the next:
--   deposit               incoming checks (id > 0 a buyer payment, id <= 0 the vendor payment -id)
--   undeposit             refused: a deposited check of the pool is not unmarked, its deposit was
--                         made (the answer names it); any other is no check that can be unmarked
--   clear / unclear       outgoing checks
--   float / unfloat       one buyer check held back until 28 days after its date / released again
--   delete                the record of a voided outgoing check, while its day and its void's are
--                         not over (voided_check_refusal)
-- Each id must name a check of the session's pool in the state the step starts from; otherwise
-- nothing changes and the answer names the first check that stopped it. Runs as the owner, since a
-- vehicle's vendor payment may belong to a closed vehicle that a clerk may not otherwise touch
-- (only its deposit date changes here). Empty answer on success.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.mark_checks(iaction character varying, iids bigint[], OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    step constant text := lower(nvl(iaction, ''));
    control constant text := CASE step WHEN 'deposit' THEN 'actMarkDeposited' WHEN 'undeposit' THEN 'actMarkUndeposited'
                                      WHEN 'clear' THEN 'actMarkCleared' WHEN 'unclear' THEN 'actMarkUncleared'
                                      WHEN 'float' THEN 'actFloat28Days' WHEN 'unfloat' THEN 'actClearFloating'
                                      WHEN 'delete' THEN 'actDeleteVoidedCheck' END;
    event constant text := 'CHECK_' || upper(step);
    n integer := 0;
    ident integer;
    done integer;
    amount numeric;
BEGIN
    IF control IS NULL THEN
        oresult := 'Unknown check register step.';
        RETURN;
    END IF;
    IF pool IS NULL OR NOT pl_session_action_right(control) THEN
        oresult := 'You may not change checks this way.';
        RETURN;
    END IF;
    IF iids IS NULL OR cardinality(iids) = 0 THEN
        oresult := 'No check was chosen.';
        RETURN;
    END IF;
    IF step IN ('float', 'unfloat', 'delete') AND cardinality(iids) <> 1 THEN
        oresult := 'This step takes one check at a time.';
        RETURN;
    END IF;
    -- A check marked deposited went to the bank in that deposit: the deposit stays as it went.
    -- Money taken back from it is a new row of today (a payment back), never the check unmarked.
    IF step = 'undeposit' THEN
        SELECT format('Check #%s is in the deposit of %s: a deposit made stays as it went to the bank. Take the money back with a '
                      'new payment of today instead; nothing was changed.', D.num, to_char(D.deposited_date, 'DD-MON-YYYY'))
        INTO oresult
        FROM unnest(iids) WITH ORDINALITY AS I (ident, n)
        CROSS JOIN LATERAL (SELECT coalesce(nullif(trim(P.doc_number), ''), P.num::text, P.id::text) AS num, P.deposited_date
                            FROM pl_buyer_payment P WHERE I.ident > 0 AND P.id = I.ident AND P.pool_id = pool AND P.deposited_date IS NOT NULL
                            UNION ALL
                            SELECT coalesce(nullif(trim(V.num), ''), V.id::text), V.deposited_date
                            FROM pl_vendor_payment V WHERE I.ident <= 0 AND V.id = -I.ident AND V.pool_id = pool AND V.deposited_date IS NOT NULL) D
        ORDER BY I.n
        LIMIT 1;
        oresult := coalesce(oresult, format('Check 1 of %s is not a check of this pool that can take this step; nothing was changed.',
                                            cardinality(iids)));
        RETURN;
    END IF;
    IF step = 'delete' THEN
        SELECT pkg_pl_complex_payment.voided_check_refusal(P.the_date, P.voided_date, coalesce(nullif(trim(P.doc_number), ''), P.num::text, P.id::text))
        INTO oresult
        FROM pl_buyer_payment P WHERE P.id = iids[1] AND P.pool_id = pool AND P.voided_date IS NOT NULL;
        IF oresult <> '' THEN
            RETURN;
        END IF;
    END IF;
    BEGIN
        FOREACH ident IN ARRAY iids LOOP
            n := n + 1;
            IF ident IS NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR001';
            END IF;
            IF step = 'deposit' AND ident <= 0 THEN
                PERFORM owner_step_begin('check register deposit');
                UPDATE pl_vendor_payment V
                SET deposited_date = sysdate()
                WHERE V.id = -ident AND V.pool_id = pool AND nvl(V.incoming, 0) <> 0 AND V.payment_type_id IN (2, 3, 4)
                  AND V.amount > 0 AND V.deposited_date IS NULL
                  -- A loss netted in a receipt's or a run's check is no check that came in.
                  AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL
                  AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
                RETURNING V.id, V.amount INTO done, amount;
                PERFORM owner_step_end();
            ELSIF step = 'deposit' THEN
                UPDATE pl_buyer_payment P
                SET deposited_date = sysdate()
                WHERE P.id = ident AND P.pool_id = pool AND nvl(P.outgoing, 0) = 0 AND P.payment_type_id IN (2, 3, 4)
                  AND P.amount > 0 AND P.deposited_date IS NULL AND P.credit_from_receipt_id IS NULL
                RETURNING P.id, P.amount INTO done, amount;
            ELSIF step IN ('clear', 'unclear') THEN
                UPDATE pl_buyer_payment P
                SET cleared_date = CASE step WHEN 'clear' THEN sysdate() END
                WHERE P.id = ident AND P.pool_id = pool AND nvl(P.outgoing, 0) <> 0 AND P.payment_type_id = 2 AND P.amount > 0
                  AND P.voided_date IS NULL AND (P.cleared_date IS NULL) = (step = 'clear')
                RETURNING P.id, P.amount INTO done, amount;
            ELSIF step = 'float' THEN
                -- Within 30 days of the check's date; the float ends 28 days after it.
                UPDATE pl_buyer_payment P
                SET float_to_date = trunc(P.the_date) + 28
                WHERE P.id = ident AND P.pool_id = pool AND upper(P.vendor_or_buyer) = 'BUYER' AND nvl(P.outgoing, 0) = 0
                  AND P.payment_type_id IN (2, 3, 4) AND P.amount > 0 AND P.deposited_date IS NULL AND P.float_to_date IS NULL
                  AND sysdate() < P.the_date + 30
                RETURNING P.id, P.amount INTO done, amount;
            ELSIF step = 'unfloat' THEN
                UPDATE pl_buyer_payment P
                SET float_to_date = NULL
                WHERE P.id = ident AND P.pool_id = pool AND P.float_to_date > sysdate()
                RETURNING P.id, P.amount INTO done, amount;
            ELSE
                DELETE FROM pl_buyer_payment P
                WHERE P.id = ident AND P.pool_id = pool AND P.voided_date IS NOT NULL
                RETURNING P.id, P.amount INTO done, amount;
            END IF;
            IF done IS NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR001';
            END IF;
            PERFORM record_money_exception(event, done, NULL, left(format('Check register: %s', step), 100), amount, NULL);
            done := NULL;
        END LOOP;
    EXCEPTION WHEN SQLSTATE 'ZR001' THEN
        -- Named by its place in the batch only: another pool's check answers as one that does not exist.
        oresult := format('Check %s of %s is not a check of this pool that can take this step; nothing was changed.',
                          n, cardinality(iids));
        RETURN;
    END;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.mark_checks(iaction character varying, iids bigint[], OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_checks(iaction character varying, iids bigint[], OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_checks(iaction character varying, iids bigint[], OUT oresult character varying) TO zelto_user;
