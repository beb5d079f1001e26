-- Is the vendor of a vehicle paid? The lists answered it four ways: the Deficits tab and the
-- vehicle's balance by its vendor paid date, the payable reports by any proceeds or loss payment
-- on the vehicle, the advance run by its billed date, and a proceeds check written from the
-- vehicle's own payments set none of them but the second, and reached no register, so nobody
-- could clear or void it. Now there is one answer, the vendor paid date, kept by the payments:
--   - a proceeds or loss-on-sale payment that stands (not voided) marks the vehicle's vendor paid
--     on the payment's date; when the last one goes (deleted or voided) a vendor paid that way is
--     unpaid again. Receipts and payment runs bill and pay their vehicles themselves and keep
--     doing so (a billed vehicle's paid date is theirs to clear);
--   - the payable reports, the advance run, the Deficits tab and the balance read that date;
--   - a check the pool wrote from a vehicle's payments (outside any receipt or run) is listed in
--     the outgoing registers with its id negated, as the deposit registers list the incoming
--     ones, and is cleared, uncleared, voided and its voided record deleted there.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Whether a vehicle's vendor is settled by a payment of its own: a proceeds or loss-on-sale
-- payment that was not voided.
CREATE FUNCTION pl_vendor_settled_by_payment(iinventory_id integer) RETURNS timestamp
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT max(P.the_date) FROM pl_vendor_payment P
    WHERE P.inventory_id = iinventory_id AND P.type IN (1, 3) AND P.voided_date IS NULL
$$;
REVOKE ALL ON FUNCTION pl_vendor_settled_by_payment(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_vendor_settled_by_payment(integer) TO zelto_user, zelto_admin;

-- Keeps the vendor paid date with the payments: runs as the owner, since a clerk who writes a
-- proceeds check from the vehicle's payments settles the vendor by it.
CREATE FUNCTION pl_vendor_payment_settles_vendor() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car integer;
    settled timestamp;
BEGIN
    -- Only a proceeds or loss-on-sale payment settles: the others (prepaids, network kinds) leave
    -- a paid date set any other way alone.
    IF NOT ((TG_OP <> 'INSERT' AND OLD.type IN (1, 3)) OR (TG_OP <> 'DELETE' AND NEW.type IN (1, 3))) THEN
        RETURN NULL;
    END IF;
    FOR car IN SELECT DISTINCT X FROM unnest(ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.inventory_id END,
                                                 CASE WHEN TG_OP <> 'DELETE' THEN NEW.inventory_id END]) AS X
               WHERE X IS NOT NULL LOOP
        settled := pl_vendor_settled_by_payment(car);
        IF settled IS NOT NULL THEN
            UPDATE pl_inventory SET vendor_paid_date = trunc(settled) WHERE id = car AND vendor_paid_date IS NULL;
        ELSE
            UPDATE pl_inventory SET vendor_paid_date = NULL
            WHERE id = car AND vendor_paid_date IS NOT NULL AND vendor_billed_date IS NULL;
        END IF;
    END LOOP;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_settles_vendor() FROM PUBLIC;
CREATE TRIGGER pl_vendor_payment_settles_vendor
    AFTER INSERT OR DELETE OR UPDATE OF inventory_id, type, voided_date ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_settles_vendor();

-- Vehicles paid by a check of their own before: the date of that check.
UPDATE pl_inventory I SET vendor_paid_date = trunc(S.settled)
FROM (SELECT P.inventory_id, max(P.the_date) AS settled FROM pl_vendor_payment P
      WHERE P.type IN (1, 3) AND P.voided_date IS NULL GROUP BY P.inventory_id) S
WHERE I.id = S.inventory_id AND I.vendor_paid_date IS NULL;

-- Every outgoing payment: the payment rows, and a vehicle's own payments out of the pool that
-- no receipt or run carries (their id negated, 0 and below).
CREATE OR REPLACE VIEW v_pl_out_payment WITH (security_invoker = true) AS
SELECT P.id, P.pool_id, upper(P.vendor_or_buyer)::varchar(32) AS vendor_or_buyer, P.the_date, T.name::varchar(20) AS name,
       P.receipt_id, P.company_id, P.orgbox_id, P.num, P.doc_number, P.amount, P.payment_type_id,
       T.name::varchar(20) AS payment_type_name, P.description, P.created_date, P.id AS payment_id, P.payee::varchar(50) AS payee,
       P.migration_id AS batch_number, P.cleared_date, P.voided_date
FROM pl_buyer_payment P
LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
WHERE nvl(P.outgoing, 0) <> 0
UNION ALL
SELECT -V.id, V.pool_id, 'VENDOR'::varchar(32), V.the_date, T.name::varchar(20), V.receipt_id, O.company_id, I.filing_id,
       (CASE WHEN V.num ~ '^[0-9]{1,20}$' THEN V.num END)::numeric(20), V.num::varchar(64), V.amount, V.payment_type_id,
       T.name::varchar(20), V.description, V.manually_entered, -V.id, nvl(O.company_name, O.name)::varchar(50),
       V.migration_id, V.cleared_date, V.voided_date
FROM pl_vendor_payment V
JOIN pl_inventory I ON I.id = V.inventory_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_payment_type T ON T.id = V.payment_type_id
WHERE nvl(V.incoming, 0) = 0 AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL;

-- A closed vehicle's vendor payment stays closed to a clerk, except for the dates the check
-- registers move (deposited, cleared), which they alone change as the owner, recorded like any
-- change of a closed vehicle's money.
CREATE OR REPLACE FUNCTION pl_vendor_payment_guarded() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed boolean;
    issued boolean;
    adjusting boolean;
    registering boolean;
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
    registering := closed AND TG_OP = 'UPDATE'
                   AND ((quendrix.owner_step_is('check register deposit')
                         AND (to_jsonb(NEW) - 'deposited_date') = (to_jsonb(OLD) - 'deposited_date'))
                        OR (quendrix.owner_step_is('check register clear')
                            AND (to_jsonb(NEW) - 'cleared_date') = (to_jsonb(OLD) - 'cleared_date')));
    IF ((closed AND NOT registering) OR (issued AND NOT adjusting)) AND quendrix.session_is_clerk() THEN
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

-- A check is cleared and voided by the registers' routines alone: a voided one pays nothing, so
-- a session's own statement would unpay a vendor or hide a payment from the journal. And a check
-- the bank has paid (cleared) or that was voided stays as it is but for its texts; its record
-- goes only from the voided register. Runs with the statement's rights, so that a routine of
-- the owner's passes and a session does not.
CREATE FUNCTION pl_vendor_payment_register_dates() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF (TG_OP = 'INSERT' AND (NEW.cleared_date IS NOT NULL OR NEW.voided_date IS NOT NULL))
       OR (TG_OP = 'UPDATE' AND (NEW.cleared_date IS DISTINCT FROM OLD.cleared_date
                                 OR NEW.voided_date IS DISTINCT FROM OLD.voided_date)) THEN
        RAISE EXCEPTION 'A check is cleared and voided in the check registers only.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP <> 'INSERT' AND (OLD.cleared_date IS NOT NULL OR OLD.voided_date IS NOT NULL)
       AND (TG_OP = 'DELETE'
            OR (to_jsonb(NEW) - ARRAY['description', 'num']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'num'])) THEN
        RAISE EXCEPTION 'This check is cleared or voided: it changes only through the check registers.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_register_dates() FROM PUBLIC;
CREATE TRIGGER pl_vendor_payment_register_dates BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_register_dates();

-- The register steps of the outgoing checks for both kinds of rows: a payment row (id above 0)
-- as mark_checks moves it, a vehicle's own check (id 0 and below, the vendor payment -id)
-- here: cleared, uncleared, or the record of a voided one deleted. All the chosen checks move
-- or none; the answer names the first that stopped it. Other steps are mark_checks' alone.
CREATE FUNCTION pkg_pl_complex_payment.mark_register_checks(iaction varchar, iids integer[], OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    step constant text := lower(nvl(iaction, ''));
    control constant text := CASE step WHEN 'clear' THEN 'actMarkCleared' WHEN 'unclear' THEN 'actMarkUncleared'
                                       WHEN 'delete' THEN 'actDeleteVoidedCheck' END;
    n integer := 0;
    ident integer;
    done integer;
    amount numeric;
    car integer;
    others integer[];
BEGIN
    IF control IS NULL OR NOT EXISTS (SELECT 1 FROM unnest(iids) AS X WHERE X <= 0) THEN
        oresult := pkg_pl_complex_payment.mark_checks(iaction, iids);
        RETURN;
    END IF;
    IF pool IS NULL OR NOT pl_session_action_right(control) THEN
        oresult := 'You may not change checks this way.';
        RETURN;
    END IF;
    IF step = 'delete' AND cardinality(iids) <> 1 THEN
        oresult := 'This step takes one check at a time.';
        RETURN;
    END IF;
    others := ARRAY(SELECT X FROM unnest(iids) AS X WHERE X > 0);
    BEGIN
        FOREACH ident IN ARRAY iids LOOP
            n := n + 1;
            CONTINUE WHEN ident > 0;
            IF step IN ('clear', 'unclear') THEN
                PERFORM owner_step_begin('check register clear');
                UPDATE pl_vendor_payment V
                SET cleared_date = CASE step WHEN 'clear' THEN sysdate() END
                WHERE V.id = -ident AND V.pool_id = pool AND nvl(V.incoming, 0) = 0 AND V.payment_type_id = 2 AND V.amount > 0
                  AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.voided_date IS NULL
                  AND (V.cleared_date IS NULL) = (step = 'clear')
                  AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
                RETURNING V.id, V.amount, V.inventory_id INTO done, amount, car;
                PERFORM owner_step_end();
            ELSE
                DELETE FROM pl_vendor_payment V
                WHERE V.id = -ident AND V.pool_id = pool AND V.voided_date IS NOT NULL
                  AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL
                RETURNING V.id, V.amount, V.inventory_id INTO done, amount, car;
            END IF;
            IF done IS NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR001';
            END IF;
            PERFORM record_money_exception('CHECK_' || upper(step), done, car,
                                           left(format('Check register: %s of a vehicle''s check', step), 100), amount, NULL);
            done := NULL;
        END LOOP;
        IF cardinality(others) > 0 THEN
            oresult := pkg_pl_complex_payment.mark_checks(iaction, others);
            IF oresult <> '' THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR002';
            END IF;
        END IF;
    EXCEPTION
        WHEN SQLSTATE 'ZR001' THEN
            oresult := format('Check %s of %s is not a check of this pool that can take this step; nothing was changed.',
                              n, cardinality(iids));
            RETURN;
        WHEN SQLSTATE 'ZR002' THEN
            -- mark_checks' answer stands; the vehicles' checks went back with it.
            RETURN;
    END;
    oresult := '';
END
$$;

-- Voids a check the pool wrote from a vehicle's payments (the vendor payment iid of the
-- session's pool, outside any receipt or run, not cleared, not voided): it pays nothing from now
-- on, so a vendor it settled is unpaid again. A closed vehicle's check is not voided: its money
-- would no longer balance. Empty answer on success.
CREATE FUNCTION pkg_pl_complex_payment.void_vehicle_check(iid integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    chk pl_vendor_payment;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actMarkVoided') THEN
        oresult := 'You may not void checks.';
        RETURN;
    END IF;
    SELECT V.* INTO chk FROM pl_vendor_payment V
    WHERE V.id = iid AND V.pool_id = pool AND nvl(V.incoming, 0) = 0 AND V.payment_type_id = 2 AND V.amount > 0
      AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.cleared_date IS NULL AND V.voided_date IS NULL
      AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'This is no check of this pool that can be voided (cleared and voided checks stay as they are).';
        RETURN;
    END IF;
    IF pl_vehicle_is_closed(chk.inventory_id) THEN
        oresult := 'The vehicle of this check is closed: its check cannot be voided.';
        RETURN;
    END IF;
    UPDATE pl_vendor_payment SET voided_date = sysdate() WHERE id = chk.id;
    PERFORM record_money_exception('VOID_VENDOR_CHECK', chk.id, chk.inventory_id,
                                   left(format('Check %s of a vehicle voided', chk.num), 100), chk.amount, NULL);
    oresult := '';
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.mark_register_checks(varchar, integer[]),
    pkg_pl_complex_payment.void_vehicle_check(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_register_checks(varchar, integer[]),
    pkg_pl_complex_payment.void_vehicle_check(integer) TO zelto_user, zelto_admin;

-- The payable reports list a sold vehicle's proceeds or loss until its vendor is paid; a voided
-- check paid nothing.
CREATE OR REPLACE VIEW vw_pl_report_owed WITH (security_invoker = true) AS
SELECT 'VENDOR_CAR' AS owed_kind, I.pool_id, I.id AS inventory_id, X.item_id, X.owed_date, X.item_name, X.amount,
       I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0) AS not_vehicle,
       I.filing_id, O.name AS office_name, VC.name AS company_name, VC.code AS company_code, VC.company_type_id,
       I.location_id, L.name AS yard_name, L.network_pool, X.vendor_payment
FROM pl_inventory I
CROSS JOIN LATERAL (
    SELECT coalesce(sum(C.amount), 0) AS charges FROM pl_inventory_charges C WHERE C.inventory_id = I.id
) CH
CROSS JOIN LATERAL (
    SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END), 0) AS paid
    FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND P.voided_date IS NULL
) VP
JOIN LATERAL (
    SELECT C.id AS item_id, C.charge_date AS owed_date, C.charge_name AS item_name, C.amount, false AS vendor_payment
    FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND coalesce(C.amount, 0) <> 0
    UNION ALL
    SELECT P.id, P.the_date, coalesce(nullif(P.description, ''), 'Vendor Payment'),
           CASE WHEN nvl(P.incoming, 0) <> 0 THEN -P.amount ELSE P.amount END, true
    FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (1, 2, 3) AND P.voided_date IS NULL
      AND coalesce(P.amount, 0) <> 0
) X ON true
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.sale_date IS NULL AND CH.charges + VP.paid <> 0
UNION ALL
SELECT 'BUYER_CAR', I.pool_id, I.id, I.id, I.sale_date, 'Vehicle Sold', R.buyer_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, BO.name, BC.name, BC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool,
       false
FROM pl_inventory I
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox BO ON BO.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.buyer_id IS NOT NULL AND I.paid_date IS NULL AND coalesce(R.buyer_result, 0) <> 0
UNION ALL
SELECT upper(CC.vendor_or_buyer) || '_AR', CC.pool_id, CC.inventory_id, CC.id, CC.date_time, CC.charge_name, CC.amount,
       I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0), I.filing_id, NULL, C.name, C.code, C.company_type_id,
       coalesce(CC.location_id, I.location_id), L.name, L.network_pool,
       false
FROM pl_company_charges CC
JOIN pl_company C ON C.id = CC.company_id
LEFT JOIN pl_inventory I ON I.id = CC.inventory_id
LEFT JOIN pl_location L ON L.id = coalesce(CC.location_id, I.location_id)
WHERE nvl(CC.receipt_id, 0) = 0 AND coalesce(CC.amount, 0) <> 0
UNION ALL
SELECT 'VENDOR_PAYABLE', I.pool_id, I.id, I.id, I.sale_date, 'Proceeds', R.proceed_result, I.ctrl_num, I.year, I.make,
       I.model, nvl(I.not_vehicle, 0), I.filing_id, O.name, VC.name, VC.code, VC.company_type_id, I.location_id, L.name,
       L.network_pool,
       false
FROM pl_inventory I
JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE I.vendor_paid_date IS NULL AND coalesce(R.proceed_result, 0) <> 0;

-- The advance run pays a vehicle whose vendor is not paid yet (a check written from the
-- vehicle's payments paid it, even before it was billed).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors integer[], iitem integer, idpv integer,
                                                         ilocation integer, ilisting boolean DEFAULT false,
                                                         iprocess_id integer DEFAULT NULL)
RETURNS TABLE (id integer, ctrl_num integer, vendor_id integer, vendor_name varchar, vendor_code varchar,
               payee varchar, filing_id integer, paid_payment_type integer, vendor_grouping_type integer,
               proceeds numeric, auction_id integer, sale_line_id integer, seq_order integer, claim_num varchar,
               vehicle text, adjuster_name varchar, filing_entity_address text, filing_csz text)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT I.id, I.ctrl_num, VC.id, VC.name, VC.code, cast(nvl(O.company_name, O.name) AS varchar), I.filing_id,
           nvl(VC.paid_payment_type, 2), nvl(VC.vendor_check_grouping, 0),
           CASE WHEN ilisting AND nvl(VC.paid_if_final_title_in, 0) <> 0 AND I.title_state_received_date IS NULL THEN 0
                ELSE nvl(I.bid_paid, 0) + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN PP.total - CH.total ELSE 0 END
           END,
           I.auction_id, AI.sale_line_id, AI.seq_order, I.claim_num, concat_ws(' ', I.year, I.make, I.model),
           ADJ.name, concat_ws(' ', nvl(O.address1, VC.address), nullif(O.address2, '')),
           nvl(O.city, VC.city) || ', ' || nvl(O.state, VC.state) || ' ' || nvl(O.zip, VC.zip)
    FROM pl_inventory I
    JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id AND AI.is_sold = 1
    JOIN pl_orgbox O ON O.id = I.filing_id
    JOIN pl_company VC ON VC.id = O.company_id AND (ivendors IS NULL OR VC.id = ANY (ivendors))
    LEFT JOIN pl_orgbox ADJ ON ADJ.id = I.adjuster_id
    LEFT JOIN pl_location L ON L.id = I.location_id
    CROSS JOIN LATERAL (SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C
                        WHERE C.inventory_id = I.id) CH
    CROSS JOIN LATERAL (SELECT coalesce(sum(P.amount), 0) AS total FROM pl_vendor_payment P
                        WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3)) PP
    WHERE I.pool_id = session_pool_id()
      AND nvl(I.action_pending, 0) > 0 AND I.manually_billed IS NULL 
      AND (I.vendor_paid_date IS NULL OR (iprocess_id IS NOT NULL AND I.adv_vendor_payment_id = iprocess_id))
      AND (I.vendor_billed_date IS NULL OR (iprocess_id IS NOT NULL AND I.adv_vendor_payment_id = iprocess_id))
      AND (iitem = 0 OR (iitem = 1 AND nvl(I.not_vehicle, 0) = 0) OR (iitem = 2 AND I.not_vehicle = 1))
      AND (idpv = 0 OR (idpv = 1 AND nvl(I.dpv_ready_to_pay, 0) = 2) OR (idpv = 2 AND nvl(I.dpv_ready_to_pay, 0) <> 2))
      AND (ilocation = 0 OR I.location_id = ilocation OR (ilocation = -11 AND nvl(L.network_pool, 0) = 0)
           OR (ilocation = -22 AND nvl(L.network_pool, 0) > 0))
      AND (ilisting OR nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
      AND CASE WHEN nvl(I.not_vehicle, 0) > 0 AND NOT ilisting THEN I.paid_date IS NOT NULL
               ELSE pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date,
                                                           I.paid_date, cast(sysdate() AS pg_catalog.date)) END
    ORDER BY VC.name, VC.id, 6, 10, I.ctrl_num, I.id
$$;

-- The automatic vendor payment pays the vehicles whose vendor is not paid yet, as the advance run.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems integer, iyardid integer, icompanyid integer,
                                                              ifilingid integer, iinventoryid integer, ichecknum bigint,
                                                              iuserid integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    one constant boolean := nvl(iinventoryid, 0) > 0;
    consolidation integer;
    pay_type integer;
    type_name text;
    next_number bigint;
    item record;
    group_key text := NULL;
    ids integer[] := '{}';
    results numeric[] := '{}';
    payee text;
    posted integer := 0;
    answer integer;
    failure text;
BEGIN
    IF pool IS NULL OR ipoolid IS DISTINCT FROM pool THEN
        oresult := 'Automatic payments are made in the pool of the session only.';
        RETURN;
    END IF;
    IF NOT pl_session_action_right(CASE WHEN one THEN 'actPayOneItem' ELSE 'actPayAllItems' END) THEN
        oresult := 'You may not issue automatic vendor payments.';
        RETURN;
    END IF;
    SELECT nvl(C.vendor_check_grouping, 0), CASE WHEN nvl(C.paid_payment_type, 2) IN (1, 2, 9) THEN nvl(C.paid_payment_type, 2) ELSE 2 END
    INTO consolidation, pay_type
    FROM pl_company C JOIN pl_pool P ON P.id = pool
    WHERE C.id = icompanyid AND C.domain_id = P.vendor_domain_id;
    IF NOT FOUND THEN
        oresult := 'There is no such vendor company.';
        RETURN;
    END IF;
    IF nvl(ifilingid, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox O WHERE O.id = ifilingid AND O.company_id = icompanyid AND O.type = 1) THEN
        oresult := 'There is no such office of the vendor.';
        RETURN;
    END IF;
    IF ichecknum IS NULL OR ichecknum < 0 OR ichecknum > 9999999999 THEN
        oresult := 'The first check number must be a whole number of at most 10 digits.';
        RETURN;
    END IF;
    SELECT T.name INTO type_name FROM pl_payment_type T WHERE T.id = pay_type;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    next_number := CASE WHEN ichecknum > 0 THEN ichecknum ELSE pkg_pl_complex_payment.next_vendor_check_number() END;

    BEGIN
        FOR item IN
            SELECT I.id, cast(nvl(O.company_name, O.name) AS text) AS payee,
                   nvl(pkg_pl_complex_payment.get_proceed_result(I.id), 0) AS result
            FROM pl_inventory I
            JOIN pl_orgbox O ON O.id = I.filing_id AND O.company_id = icompanyid
            JOIN pl_company VC ON VC.id = O.company_id
            LEFT JOIN pl_location L ON L.id = I.location_id
            WHERE I.pool_id = pool AND (nvl(ifilingid, 0) = 0 OR I.filing_id = ifilingid)
              AND (NOT one OR I.id = iinventoryid)
              AND nvl(I.action_pending, 0) <> 0 AND nvl(I.arbitration_flag, 0) = 0 AND I.sale_date IS NOT NULL
              AND I.vendor_billed_date IS NULL AND I.vendor_paid_date IS NULL
              AND (nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
              AND pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date, I.paid_date,
                                                        cast(sysdate() AS pg_catalog.date))
              AND (nvl(iitems, 0) = 0 OR (iitems = 1 AND nvl(I.not_vehicle, 0) = 0) OR (iitems = 2 AND I.not_vehicle = 1))
              AND (nvl(iyardid, 0) = 0 OR I.location_id = iyardid OR (iyardid = -11 AND nvl(L.network_pool, 0) = 0)
                   OR (iyardid = -22 AND nvl(L.network_pool, 0) > 0))
            ORDER BY upper(nvl(O.company_name, O.name)), I.sale_date, I.ctrl_num, I.id
        LOOP
            IF one AND item.result <= 0 THEN
                oresult := 'This vehicle has no proceeds to pay.';
                RETURN;
            END IF;
            CONTINUE WHEN NOT one AND ((consolidation = 0 AND item.result <= 0) OR (consolidation = 1 AND item.result < 0));
            IF group_key IS DISTINCT FROM (CASE WHEN one OR consolidation = 0 THEN item.id::text ELSE upper(item.payee) END) THEN
                IF cardinality(ids) > 0 THEN
                    answer := pkg_pl_complex_payment.post_auto_receipt(icompanyid, ifilingid, ids, results, pay_type, type_name,
                                                                       next_number, payee);
                    IF answer < 0 THEN
                        failure := answer::text;
                        RAISE EXCEPTION USING ERRCODE = 'ZV001';
                    ELSIF answer > 0 THEN
                        posted := posted + 1;
                        next_number := next_number + CASE WHEN pay_type = 1 THEN 0 ELSE 1 END;
                    END IF;
                END IF;
                group_key := CASE WHEN one OR consolidation = 0 THEN item.id::text ELSE upper(item.payee) END;
                ids := '{}';
                results := '{}';
                payee := item.payee;
            END IF;
            ids := ids || item.id;
            results := results || item.result;
        END LOOP;
        IF cardinality(ids) > 0 THEN
            answer := pkg_pl_complex_payment.post_auto_receipt(icompanyid, ifilingid, ids, results, pay_type, type_name, next_number,
                                                               payee);
            IF answer < 0 THEN
                failure := answer::text;
                RAISE EXCEPTION USING ERRCODE = 'ZV001';
            ELSIF answer > 0 THEN
                posted := posted + 1;
            END IF;
        END IF;
    EXCEPTION WHEN SQLSTATE 'ZV001' THEN
        oresult := CASE failure
            WHEN '-1' THEN 'A vehicle was billed or changed meanwhile: nothing was paid.'
            WHEN '-2' THEN 'A vehicle''s result changed meanwhile: nothing was paid.'
            WHEN '-4' THEN 'The check numbers would pass 10 digits: nothing was paid.'
            ELSE 'The payment was refused (the right to issue checks is needed): nothing was paid.' END;
        RETURN;
    END;
    IF one AND posted = 0 THEN
        oresult := 'This vehicle is not payable now.';
    ELSIF posted = 0 THEN
        oresult := 'There are no vehicles with proceeds to pay.';
    ELSE
        oresult := '';
    END IF;
END
$$;
