-- The check registers: where the pool's checks stand after the money was taken or paid out.
-- Incoming checks (a check, money order or cashier's check received) are floated, deposited and
-- undeposited; outgoing checks (a check paid out) are cleared, uncleared, voided and, once void,
-- their record removed. Every view runs with the session's rights, so the row policies of the
-- payments keep each pool to its own checks. The register windows move checks only through the
-- routines below, which check the session's right and pool, record what they did and change all
-- the rows they were given or none.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_buyer_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;
CREATE INDEX IF NOT EXISTS pl_auction_inventory_receipt_ix ON pl_auction_inventory (receipt_id);
CREATE INDEX IF NOT EXISTS pl_buyer_payment_pool_date_ix ON pl_buyer_payment (pool_id, the_date);

-- Every incoming payment of both payment tables. A buyer payment keeps its id; a vehicle's vendor
-- payment is shown with its id negated (so 0 and below are vendor payments).
CREATE VIEW v_pl_in_payment WITH (security_invoker = true) AS
SELECT P.id, P.amount, P.description, P.the_date, P.payment_type_id, T.name::varchar(20) AS payment_type_name,
       P.num::varchar(40) AS num, P.receipt_id, P.migration_id, P.fp_company_id, P.company_id, P.orgbox_id,
       upper(P.vendor_or_buyer)::varchar(32) AS vendor_or_buyer, P.type, P.doc_number, P.till_number, P.pool_id, P.user_id,
       P.created_date, nvl(P.outgoing, 0) AS outgoing, P.complex, P.auto, P.float_to_date,
       CASE WHEN nvl(P.receipt_id, 0) > 0 THEN (SELECT count(*) FROM pl_auction_inventory AI WHERE AI.receipt_id = P.receipt_id) ELSE 0 END
           AS cars,
       CASE WHEN nvl(P.receipt_id, 0) > 0 THEN (SELECT count(*) FROM pl_company_charges CC WHERE CC.receipt_id = P.receipt_id) ELSE 0 END
           AS ar_charges,
       (P.float_to_date IS NULL OR P.float_to_date <= sysdate())::int AS can_be_deposited, P.deposited_date
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
WHERE nvl(P.outgoing, 0) = 0
UNION ALL
SELECT -V.id, V.amount, V.description, V.the_date, V.payment_type_id, T.name::varchar(20), V.num::varchar(40), V.receipt_id,
       V.migration_id, NULL::integer, O.company_id, I.filing_id, 'VENDOR'::varchar(32), V.type, V.num::varchar(64), V.till_number,
       V.pool_id, V.user_id, V.manually_entered, 0, NULL::integer, NULL::integer, NULL::timestamp, 1::bigint, 0::bigint, 1,
       V.deposited_date
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_payment_type T ON T.id = V.payment_type_id
WHERE nvl(V.incoming, 0) <> 0;

-- Incoming checks still at the pool (both sides), and those taken to the bank.
CREATE VIEW v_pl_in_check_not_deposited WITH (security_invoker = true) AS
SELECT * FROM v_pl_in_payment WHERE payment_type_id IN (2, 3, 4) AND amount > 0 AND deposited_date IS NULL;
CREATE VIEW v_pl_in_check_deposited WITH (security_invoker = true) AS
SELECT * FROM v_pl_in_payment WHERE payment_type_id IN (2, 3, 4) AND amount > 0 AND deposited_date IS NOT NULL;

-- Buyers' checks not deposited yet: the ones a cashier may hold back (float) for a while.
CREATE VIEW v_pl_buyer_check_floated WITH (security_invoker = true) AS
SELECT id, amount, description, the_date, payment_type_id, payment_type_name, P.num::numeric AS num, receipt_id, migration_id,
       fp_company_id, company_id, orgbox_id, type, doc_number, till_number, pool_id, user_id, created_date, outgoing, complex,
       auto, float_to_date, cars, ar_charges, can_be_deposited
FROM (SELECT * FROM v_pl_in_check_not_deposited WHERE id > 0 AND vendor_or_buyer = 'BUYER') P0
CROSS JOIN LATERAL (SELECT CASE WHEN P0.num ~ '^[0-9]{1,20}$' THEN P0.num END AS num) P;

-- Every outgoing payment, and the outgoing checks by their state.
CREATE VIEW v_pl_out_payment WITH (security_invoker = true) AS
SELECT P.id, P.pool_id, upper(P.vendor_or_buyer)::varchar(32) AS vendor_or_buyer, P.the_date, T.name::varchar(20) AS name,
       P.receipt_id, P.company_id, P.orgbox_id, P.num, P.doc_number, P.amount, P.payment_type_id,
       T.name::varchar(20) AS payment_type_name, P.description, P.created_date, P.id AS payment_id, P.payee::varchar(50) AS payee,
       P.migration_id AS batch_number, P.cleared_date, P.voided_date
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
WHERE nvl(P.outgoing, 0) <> 0;

CREATE VIEW v_pl_out_check_not_cleared WITH (security_invoker = true) AS
SELECT * FROM v_pl_out_payment WHERE payment_type_id = 2 AND amount > 0 AND cleared_date IS NULL AND voided_date IS NULL;
CREATE VIEW v_pl_out_check_cleared WITH (security_invoker = true) AS
SELECT * FROM v_pl_out_payment WHERE payment_type_id = 2 AND amount > 0 AND cleared_date IS NOT NULL AND voided_date IS NULL;
CREATE VIEW v_pl_out_check_voided WITH (security_invoker = true) AS
SELECT * FROM v_pl_out_payment WHERE payment_type_id = 2 AND amount > 0 AND voided_date IS NOT NULL;

GRANT SELECT ON v_pl_in_payment, v_pl_in_check_not_deposited, v_pl_in_check_deposited, v_pl_buyer_check_floated,
    v_pl_out_payment, v_pl_out_check_not_cleared, v_pl_out_check_cleared, v_pl_out_check_voided TO zelto_user, zelto_admin;

-- A closed vehicle's vendor payment stays closed to a clerk, except for its deposit date, which
-- the check register alone moves (as the owner, recorded like any change of a closed vehicle's
-- money).
CREATE OR REPLACE FUNCTION pl_vendor_payment_guarded() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed boolean;
    issued boolean;
    adjusting boolean;
    depositing boolean;
BEGIN
    IF quendrix.session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.amount < 0 THEN
        RAISE EXCEPTION 'A vendor payment''s amount cannot be negative: its direction is Incoming or not'
            USING ERRCODE = 'check_violation';
    END IF;
    closed := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
              OR (TG_OP <> 'DELETE' AND quendrix.pl_vehicle_is_closed(NEW.inventory_id));
    issued := TG_OP <> 'INSERT' AND nvl(OLD.receipt_id, 0) > 0
              AND (TG_OP = 'DELETE' OR NEW.amount IS DISTINCT FROM OLD.amount OR NEW.incoming IS DISTINCT FROM OLD.incoming
                   OR NEW.type IS DISTINCT FROM OLD.type OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id);
    adjusting := issued AND TG_OP = 'UPDATE' AND quendrix.owner_step_is('adjust resulting check')
                 AND (to_jsonb(NEW) - ARRAY['amount', 'incoming', 'type']) = (to_jsonb(OLD) - ARRAY['amount', 'incoming', 'type']);
    depositing := closed AND TG_OP = 'UPDATE' AND quendrix.owner_step_is('check register deposit')
                  AND (to_jsonb(NEW) - 'deposited_date') = (to_jsonb(OLD) - 'deposited_date');
    IF ((closed AND NOT depositing) OR (issued AND NOT adjusting)) AND quendrix.session_is_clerk() THEN
        IF closed THEN
            RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RAISE EXCEPTION 'This payment was issued by receipt %: it changes only with its receipt', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF closed OR issued THEN
        PERFORM quendrix.record_money_exception(
            CASE WHEN closed THEN 'CHANGE_CLOSED_VENDORPAYMENT' ELSE 'CHANGE_ISSUED_VENDORPAYMENT' END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.inventory_id ELSE NEW.inventory_id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.description ELSE NEW.description END,
            CASE WHEN TG_OP <> 'INSERT' THEN OLD.amount END,
            CASE WHEN TG_OP <> 'DELETE' THEN NEW.amount END);
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_guarded() FROM PUBLIC;

-- Moves the given checks of the session's pool from one register state to the next:
--   deposit / undeposit   incoming checks (id > 0 a buyer payment, id <= 0 the vendor payment -id)
--   clear / unclear       outgoing checks
--   float / unfloat       one buyer check held back until 28 days after its date / released again
--   delete                the record of a voided outgoing check
-- Each id must name a check of the session's pool in the state the step starts from; otherwise
-- nothing changes and the answer names the first check that stopped it. Runs as the owner, since a
-- vehicle's vendor payment may belong to a closed vehicle that a clerk may not otherwise touch
-- (only its deposit date changes here). Empty answer on success.
CREATE FUNCTION pkg_pl_complex_payment.mark_checks(iaction varchar, iids integer[], OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
    BEGIN
        FOREACH ident IN ARRAY iids LOOP
            n := n + 1;
            IF ident IS NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR001';
            END IF;
            IF step IN ('deposit', 'undeposit') AND ident <= 0 THEN
                PERFORM owner_step_begin('check register deposit');
                UPDATE pl_vendor_payment V
                SET deposited_date = CASE step WHEN 'deposit' THEN sysdate() END
                WHERE V.id = -ident AND V.pool_id = pool AND nvl(V.incoming, 0) <> 0 AND V.payment_type_id IN (2, 3, 4)
                  AND V.amount > 0 AND (V.deposited_date IS NULL) = (step = 'deposit')
                  AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
                RETURNING V.id, V.amount INTO done, amount;
                PERFORM owner_step_end();
            ELSIF step IN ('deposit', 'undeposit') THEN
                UPDATE pl_buyer_payment P
                SET deposited_date = CASE step WHEN 'deposit' THEN sysdate() END
                WHERE P.id = ident AND P.pool_id = pool AND nvl(P.outgoing, 0) = 0 AND P.payment_type_id IN (2, 3, 4)
                  AND P.amount > 0 AND (P.deposited_date IS NULL) = (step = 'deposit')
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
$$;

-- Voids the open outgoing checks of one receipt of the session's pool, of the side named: each
-- gets its voided date and leaves the clearing register. A cleared or already voided check is
-- not voided again; a receipt without an open check is refused. Empty answer on success.
CREATE FUNCTION pkg_pl_complex_payment.void_receipt_checks(ireceipt_id integer, iside text, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    r pl_buyer_payment_receipt;
    chk record;
    voided integer := 0;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actMarkVoided') THEN
        oresult := 'You may not void checks.';
        RETURN;
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt WHERE id = ireceipt_id AND pool_id = pool FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such receipt.';
        RETURN;
    END IF;
    FOR chk IN SELECT B.id, B.amount FROM pl_buyer_payment B
               WHERE B.receipt_id = r.id AND B.pool_id = pool AND upper(B.vendor_or_buyer) = iside AND nvl(B.outgoing, 0) <> 0
                 AND B.payment_type_id = 2 AND B.amount > 0 AND B.cleared_date IS NULL AND B.voided_date IS NULL
               ORDER BY B.id FOR UPDATE LOOP
        UPDATE pl_buyer_payment SET voided_date = sysdate() WHERE id = chk.id;
        PERFORM record_money_exception('VOID_' || iside || '_CHECK', chk.id, NULL,
                                       left(format('Check voided on receipt %s', r.id), 100), chk.amount, NULL);
        voided := voided + 1;
    END LOOP;
    IF voided = 0 THEN
        oresult := 'This receipt has no check that can be voided (cleared and voided checks stay as they are).';
        RETURN;
    END IF;
    oresult := '';
END
$$;

CREATE FUNCTION pkg_pl_complex_payment.void_vendor_payment(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_complex_payment.void_receipt_checks(ireceipt_id, 'VENDOR') $$;

CREATE FUNCTION pkg_pl_complex_payment.void_buyer_payment(ireceipt_id integer, OUT oresult varchar)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_complex_payment.void_receipt_checks(ireceipt_id, 'BUYER') $$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.mark_checks(varchar, integer[]),
    pkg_pl_complex_payment.void_receipt_checks(integer, text),
    pkg_pl_complex_payment.void_vendor_payment(integer),
    pkg_pl_complex_payment.void_buyer_payment(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_checks(varchar, integer[]),
    pkg_pl_complex_payment.void_vendor_payment(integer),
    pkg_pl_complex_payment.void_buyer_payment(integer) TO zelto_user, zelto_admin;
