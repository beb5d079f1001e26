-- The advance vendor payment run: the vehicles it may pay, its posting in one call and its undo.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A process's receipts and payment rows are found by its id.
CREATE INDEX IF NOT EXISTS pl_buyer_payment_migration_ix ON pl_buyer_payment (migration_id);
CREATE INDEX IF NOT EXISTS pl_buyer_payment_receipt_migration_ix ON pl_buyer_payment_receipt (migration_id);

-- What the vendor of a vehicle gets from an advance run: the bid, plus the vendor payments it
-- made to the pool (proceeds, prepaids, losses), less every charge; the bid alone for a vendor
-- paid the sale amount.
CREATE FUNCTION pkg_pl_complex_payment.advance_proceeds(iinventory_id integer) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT nvl(I.bid_paid, 0)
           + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                  THEN (SELECT coalesce(sum(P.amount), 0) FROM pl_vendor_payment P
                        WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3))
                       - (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id)
                  ELSE 0 END
    FROM pl_inventory I
    LEFT JOIN pl_orgbox O ON O.id = I.filing_id
    LEFT JOIN pl_company VC ON VC.id = O.company_id
    WHERE I.id = iinventory_id AND I.pool_id = session_pool_id()
$$;

-- Whether a vendor's pay rule makes the money of a sale due today: rule 0 the sale date N days
-- past, 1 the same once the buyer paid, 2 the buyer's payment N days past; an empty day count
-- counts 0, a missing date is never due, any other rule never.
CREATE FUNCTION pkg_pl_complex_payment.advance_pay_due(ipay_type integer, ipay_days integer, isale_date timestamp,
                                                       ipaid_date timestamp, itoday date) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT coalesce(CASE ipay_type
        WHEN 0 THEN itoday - cast(isale_date AS date) >= coalesce(ipay_days, 0)
        WHEN 1 THEN itoday - cast(isale_date AS date) >= coalesce(ipay_days, 0) AND ipaid_date IS NOT NULL
        WHEN 2 THEN itoday - cast(ipaid_date AS date) >= coalesce(ipay_days, 0)
        ELSE false END, false)
$$;

-- The sold vehicles an advance run pays now for the vendors in the list (null: every vendor),
-- in the item (0 all, 1 vehicles, 2 non-vehicles), DPV (0 all, 1 ready to pay, 2 not ready) and
-- yard (0 all, a yard, -11 own yards, -22 network yards) filters, in the run's order: vendor,
-- payee, proceeds ascending, stock number. ilisting gives the vendor list's view instead: a
-- vehicle still waiting for its title counts with proceeds 0, and non-vehicles follow the pay
-- rule. A vehicle billed by the process iprocess_id counts as not billed (a run's own net).
CREATE FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors integer[], iitem integer, idpv integer,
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
      AND (I.vendor_billed_date IS NULL OR (iprocess_id IS NOT NULL AND I.adv_vendor_payment_id = iprocess_id))
      AND (iitem = 0 OR (iitem = 1 AND nvl(I.not_vehicle, 0) = 0) OR (iitem = 2 AND I.not_vehicle = 1))
      AND (idpv = 0 OR (idpv = 1 AND nvl(I.dpv_ready_to_pay, 0) = 2) OR (idpv = 2 AND nvl(I.dpv_ready_to_pay, 0) <> 2))
      AND (ilocation = 0 OR I.location_id = ilocation OR (ilocation = -11 AND nvl(L.network_pool, 0) = 0)
           OR (ilocation = -22 AND nvl(L.network_pool, 0) > 0))
      AND (ilisting OR nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
      AND CASE WHEN nvl(I.not_vehicle, 0) > 0 AND NOT ilisting THEN I.paid_date IS NOT NULL
               ELSE pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date,
                                                           I.paid_date, cast(sysdate() AS date)) END
    ORDER BY VC.name, VC.id, 6, 10, I.ctrl_num, I.id
$$;

-- The vehicles of a run as the client hands them over.
CREATE FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb)
RETURNS TABLE (id integer, proceeds numeric, payment integer, paid integer, check_num text)
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT V.id, V.proceeds, nvl(V.payment, 0), nvl(V.paid, 0), nullif(trim(V."check"), '')
    FROM jsonb_to_recordset(ivehicles) AS V (id integer, proceeds numeric, payment integer, paid integer, "check" text)
$$;

-- Posts an advance run in one transaction: the process row (a process already recorded stops
-- it), then per vehicle its proceeds or loss payment numbered with its check and its billing,
-- then per check a vendor receipt with the check's payment and offset rows. ivehicles: objects
-- {id, proceeds, payment (0 none, 1 proceeds, 3 loss), paid (0 billed only, 1 billed and paid),
-- check (the number its payment carries)}; ichecks: {check_num, amount, vendor_id, filing_id,
-- payment_type, payee, vendor_name}. Runs of one pool take turns.
-- Result: the number of vehicles posted; -1 a vehicle is no longer open (billed since, gone,
-- another pool's); -2 a vehicle's proceeds or a check's amount differ from the database's.
-- Nothing but the process row stays unless the result is 0 or more.
CREATE FUNCTION pkg_pl_complex_payment.pl_post_advance_run(iprocess_id integer, ivehicles jsonb, ichecks jsonb)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    me constant integer := session_user_id();
    today constant timestamp := trunc(sysdate());
    wanted integer;
    done integer;
    c record;
    receipt integer;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actAdvancePaymentNew') THEN
        RAISE EXCEPTION 'You are not allowed to run advance vendor payments.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF jsonb_typeof(ivehicles) IS DISTINCT FROM 'array' OR jsonb_typeof(ichecks) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION 'The run''s vehicles and checks must be lists.';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('advance vendor run'), pool);
    INSERT INTO pl_adv_vendor_payment (id, pool_id, user_id, the_date, advance)
    VALUES (iprocess_id, pool, me, sysdate(), 1);

    BEGIN
        wanted := jsonb_array_length(ivehicles);
        -- Each vehicle once, still open, of this pool: the same condition the run read it under.
        UPDATE pl_inventory I
        SET vendor_billed_date = today,
            vendor_paid_date = CASE WHEN T.paid = 1 THEN today END,
            adv_vendor_payment_id = iprocess_id
        FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
        WHERE I.id = T.id AND I.pool_id = pool AND I.vendor_billed_date IS NULL AND I.manually_billed IS NULL
          AND nvl(I.action_pending, 0) > 0;
        GET DIAGNOSTICS done = ROW_COUNT;
        IF done <> wanted THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR001';
        END IF;
        IF EXISTS (SELECT 1 FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
                   WHERE T.proceeds IS DISTINCT FROM pkg_pl_complex_payment.advance_proceeds(T.id)
                      OR T.payment NOT IN (0, 1, 3) OR T.paid NOT IN (0, 1) OR (T.payment <> 0 AND T.check_num IS NULL)
                      OR T.check_num !~ '^[0-9]{1,10}$') THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR002';
        END IF;

        INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, migration_id,
                                       pool_id, user_id, till_number, payment_type_id)
        SELECT T.id, CASE T.payment WHEN 3 THEN 1 ELSE 0 END, abs(T.proceeds), today, T.check_num, T.payment,
               left('Payee: ' || nvl(O.company_name, O.name), 100), iprocess_id, pool, me, 0, nvl(VC.paid_payment_type, 2)
        FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
        JOIN pl_inventory I ON I.id = T.id
        JOIN pl_orgbox O ON O.id = I.filing_id
        JOIN pl_company VC ON VC.id = O.company_id
        WHERE T.payment IN (1, 3);

        FOR c IN
            SELECT X.check_num, X.amount, X.vendor_id, X.filing_id, X.payment_type, left(X.payee, 100) AS payee,
                   X.vendor_name, PT.name AS type_name
            FROM jsonb_to_recordset(ichecks) AS X (check_num text, amount numeric, vendor_id integer, filing_id integer,
                                                   payment_type integer, payee text, vendor_name text)
            LEFT JOIN pl_payment_type PT ON PT.id = X.payment_type
        LOOP
            -- A check pays the net of the payments numbered with it, all of one vendor of its pool.
            IF c.check_num !~ '^[0-9]{1,10}$' OR c.amount IS NULL OR c.amount <= 0
               OR c.amount IS DISTINCT FROM (SELECT sum(CASE WHEN P.incoming = 1 THEN -P.amount ELSE P.amount END)
                                             FROM pl_vendor_payment P
                                             WHERE P.migration_id = iprocess_id AND P.num = c.check_num)
               OR EXISTS (SELECT 1 FROM pl_vendor_payment P
                          JOIN pl_inventory I ON I.id = P.inventory_id
                          JOIN pl_orgbox O ON O.id = I.filing_id
                          WHERE P.migration_id = iprocess_id AND P.num = c.check_num
                            AND O.company_id IS DISTINCT FROM c.vendor_id)
               OR NOT EXISTS (SELECT 1 FROM pl_orgbox O WHERE O.id = c.filing_id AND O.company_id = c.vendor_id) THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR002';
            END IF;
            INSERT INTO pl_buyer_payment_receipt (buyer_id, name, is_draft, the_date, pool_id, user_id, till_number,
                                                  migration_id, buyer_company_id, filing_id, vendor_company_id, complex)
            VALUES (0, left(nvl(c.type_name, '') || ' #' || c.check_num, 20), 0, today, pool, me, 0, iprocess_id, 0,
                    c.filing_id, c.vendor_id, 2)
            RETURNING id INTO receipt;
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id,
                                          fp_company_id, company_id, orgbox_id, vendor_or_buyer, type, doc_number,
                                          pool_id, user_id, complex, auto, payee, migration_id)
            VALUES (1, c.amount, left('Net Check/EFT to ' || nvl(c.vendor_name, ''), 100), today, c.payment_type,
                    cast(c.check_num AS numeric), receipt, 0, c.vendor_id, c.filing_id, 'VENDOR', 1, c.check_num, pool, me,
                    2, 2, c.payee, iprocess_id),
                   (1, -c.amount, 'Offset Proceeds closed by the receipt', today, 11, cast(c.check_num AS numeric),
                    receipt, 0, c.vendor_id, c.filing_id, 'VENDOR', 1, c.check_num, pool, me, 2, 1, NULL, iprocess_id);
            UPDATE pl_vendor_payment SET receipt_id = receipt
            WHERE migration_id = iprocess_id AND pool_id = pool AND num = c.check_num;
        END LOOP;
    EXCEPTION
        WHEN SQLSTATE 'ZR001' THEN
            RETURN -1;
        WHEN SQLSTATE 'ZR002' THEN
            RETURN -2;
    END;
    RETURN wanted;
END
$$;

-- Undoes the vendor billing of a sale, all or nothing: every payment process that a vehicle of
-- the auction belongs to is undone whole (its vehicles in other sales too), so that no vehicle
-- stays billed by a process that no longer stands: the process is marked undone, its receipts
-- with their payment rows and the proceeds and loss payments it wrote are removed, and its
-- vehicles and those of the sale are unbilled. Rows that users entered or billed by hand stay.
-- ORUNS is the number of processes undone. Runs as the session: its pool only.
CREATE OR REPLACE FUNCTION pl_undo_checks_from_sale(iauctionid integer, OUT oruns integer)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    runs integer[];
BEGIN
    SELECT coalesce(array_agg(DISTINCT adv_vendor_payment_id), '{}') INTO runs
    FROM pl_inventory
    WHERE auction_id = iauctionid AND nvl(adv_vendor_payment_id, 0) > 0;
    IF NOT EXISTS (SELECT 1 FROM pl_auction WHERE id = iauctionid AND (date_vendors_billed IS NOT NULL OR cardinality(runs) > 0)) THEN
        RAISE EXCEPTION 'The Process Was Not Executed For This Sale!!! There Is Nothing To Undo!!!';
    END IF;

    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = ANY (runs);
    -- The run's own payments leave with the receipts that issued them.
    UPDATE pl_vendor_payment SET receipt_id = NULL
    WHERE migration_id = ANY (runs) AND manually_entered IS NULL AND receipt_id IN (
        SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (runs));
    DELETE FROM pl_vendor_payment
    WHERE manually_entered IS NULL AND type IN (1, 3)
      AND (migration_id = ANY (runs) OR inventory_id IN (SELECT id FROM pl_inventory WHERE auction_id = iauctionid));
    DELETE FROM pl_buyer_payment WHERE migration_id = ANY (runs)
      AND receipt_id IN (SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (runs));
    DELETE FROM pl_buyer_payment_receipt WHERE migration_id = ANY (runs) AND nvl(vendor_company_id, 0) <> 0;
    UPDATE pl_inventory SET vendor_billed_date = NULL, vendor_paid_date = NULL
    WHERE (auction_id = iauctionid OR adv_vendor_payment_id = ANY (runs)) AND manually_billed IS NULL;
    UPDATE pl_inventory SET adv_vendor_payment_id = NULL
    WHERE adv_vendor_payment_id = ANY (runs) AND manually_billed IS NULL;
    UPDATE pl_auction SET date_vendors_billed = NULL WHERE id = iauctionid;
    oruns := cardinality(runs);
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_proceeds(integer),
    pkg_pl_complex_payment.advance_run_list(jsonb),
    pkg_pl_complex_payment.advance_pay_due(integer, integer, timestamp, timestamp, date),
    pkg_pl_complex_payment.advance_run_items(integer[], integer, integer, integer, boolean, integer),
    pkg_pl_complex_payment.pl_post_advance_run(integer, jsonb, jsonb) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_proceeds(integer),
    pkg_pl_complex_payment.advance_run_list(jsonb),
    pkg_pl_complex_payment.advance_pay_due(integer, integer, timestamp, timestamp, date),
    pkg_pl_complex_payment.advance_run_items(integer[], integer, integer, integer, boolean, integer),
    pkg_pl_complex_payment.pl_post_advance_run(integer, jsonb, jsonb) TO zelto_user, zelto_admin;
