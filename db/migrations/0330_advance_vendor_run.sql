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
                                                       ipaid_date timestamp, itoday pg_catalog.date) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT coalesce(CASE ipay_type
        WHEN 0 THEN itoday - cast(isale_date AS pg_catalog.date) >= coalesce(ipay_days, 0)
        WHEN 1 THEN itoday - cast(isale_date AS pg_catalog.date) >= coalesce(ipay_days, 0) AND ipaid_date IS NOT NULL
        WHEN 2 THEN itoday - cast(ipaid_date AS pg_catalog.date) >= coalesce(ipay_days, 0)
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
                                                           I.paid_date, cast(sysdate() AS pg_catalog.date)) END
    ORDER BY VC.name, VC.id, 6, 10, I.ctrl_num, I.id
$$;

-- The vehicles of a run as the client hands them over.
CREATE FUNCTION pkg_pl_complex_payment.advance_run_list(ivehicles jsonb)
RETURNS TABLE (id integer, proceeds numeric, payment integer, paid integer, check_num text)
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT cast(V ->> 'id' AS integer), cast(V ->> 'proceeds' AS numeric), nvl(cast(V ->> 'payment' AS integer), 0),
           nvl(cast(V ->> 'paid' AS integer), 0), nullif(trim(V ->> 'check'), '')
    FROM jsonb_array_elements(ivehicles) AS V
$$;

-- Runs of the session's pool take turns: the lock lasts to the end of the transaction.
CREATE FUNCTION pkg_pl_complex_payment.lock_advance_runs() RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pg_advisory_xact_lock(hashtext('advance vendor run'), quendrix.session_pool_id())
$$;

-- The checks of a run as the client hands them over.
CREATE FUNCTION pkg_pl_complex_payment.advance_run_checks(ichecks jsonb)
RETURNS TABLE (check_num text, amount numeric, vendor_id integer, filing_id integer, payment_type integer, payee text,
               vendor_name text)
LANGUAGE sql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT nullif(trim(X ->> 'check_num'), ''), cast(X ->> 'amount' AS numeric), cast(X ->> 'vendor_id' AS integer),
           cast(X ->> 'filing_id' AS integer), cast(X ->> 'payment_type' AS integer), X ->> 'payee', X ->> 'vendor_name'
    FROM jsonb_array_elements(ichecks) AS X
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
-- It runs with its owner's rights, so that the links of thousands of rows are not checked one by
-- one: every statement names the session's pool itself (vehicles of the pool, the process it
-- writes, vendors and offices of those vehicles), and the guards on money hold for the session.
CREATE FUNCTION pkg_pl_complex_payment.pl_post_advance_run(iprocess_id integer, ivehicles jsonb, ichecks jsonb)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    me constant integer := session_user_id();
    today constant timestamp := trunc(sysdate());
    wanted integer;
    done integer;
    numbers text[];
    receipts integer[];
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actAdvancePaymentNew') THEN
        RAISE EXCEPTION 'You are not allowed to run advance vendor payments.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF jsonb_typeof(ivehicles) IS DISTINCT FROM 'array' OR jsonb_typeof(ichecks) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION 'The run''s vehicles and checks must be lists.';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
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
        -- The proceeds the run read are still the database's (as advance_proceeds counts them).
        IF EXISTS (SELECT 1 FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
                   JOIN pl_inventory I ON I.id = T.id
                   LEFT JOIN pl_orgbox O ON O.id = I.filing_id
                   LEFT JOIN pl_company VC ON VC.id = O.company_id
                   CROSS JOIN LATERAL (SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C
                                       WHERE C.inventory_id = I.id) CH
                   CROSS JOIN LATERAL (SELECT coalesce(sum(P.amount), 0) AS total FROM pl_vendor_payment P
                                       WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3)) PP
                   WHERE T.proceeds IS DISTINCT FROM
                         nvl(I.bid_paid, 0) + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN PP.total - CH.total ELSE 0 END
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

        -- Each check pays the net of the payments numbered with it, all of one vendor of the pool,
        -- from an office of that vendor; a payment carries a check's number, or "00" where its
        -- group came to 0.
        IF EXISTS (
            SELECT 1
            FROM pkg_pl_complex_payment.advance_run_checks(ichecks) X
            LEFT JOIN (SELECT P.num, sum(CASE WHEN P.incoming = 1 THEN -P.amount ELSE P.amount END) AS net,
                              min(O.company_id) AS low, max(O.company_id) AS high, count(O.company_id) AS known, count(*) AS payments
                       FROM pl_vendor_payment P
                       JOIN pl_inventory I ON I.id = P.inventory_id
                       LEFT JOIN pl_orgbox O ON O.id = I.filing_id
                       WHERE P.migration_id = iprocess_id
                       GROUP BY P.num) N ON N.num = X.check_num
            LEFT JOIN pl_orgbox F ON F.id = X.filing_id AND F.company_id = X.vendor_id
            WHERE X.check_num IS NULL OR X.check_num !~ '^[0-9]{1,10}$' OR X.amount IS NULL OR X.amount <= 0
               OR N.net IS DISTINCT FROM X.amount OR N.low IS DISTINCT FROM X.vendor_id OR N.high IS DISTINCT FROM X.vendor_id
               OR N.known <> N.payments OR F.id IS NULL)
           OR EXISTS (SELECT 1 FROM pl_vendor_payment P
                      WHERE P.migration_id = iprocess_id AND P.num <> '00'
                        AND NOT EXISTS (SELECT 1 FROM pkg_pl_complex_payment.advance_run_checks(ichecks) X
                                        WHERE X.check_num = P.num))
           OR (SELECT count(*) FROM pkg_pl_complex_payment.advance_run_checks(ichecks))
              <> (SELECT count(DISTINCT X.check_num) FROM pkg_pl_complex_payment.advance_run_checks(ichecks) X) THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR002';
        END IF;
        -- One vendor receipt per check, with the check's payment and its offset; the check's
        -- vendor payments point to it.
        SELECT coalesce(array_agg(X.check_num ORDER BY X.check_num), '{}'),
               coalesce(array_agg(cast(nextval('seq_pl_buyer_payment_receipt') AS integer) ORDER BY X.check_num), '{}')
        INTO numbers, receipts
        FROM pkg_pl_complex_payment.advance_run_checks(ichecks) X;
        INSERT INTO pl_buyer_payment_receipt (id, buyer_id, name, is_draft, the_date, pool_id, user_id, till_number,
                                              migration_id, buyer_company_id, filing_id, vendor_company_id, complex)
        SELECT M.receipt, 0, left(nvl(PT.name, '') || ' #' || X.check_num, 20), 0, today, pool, me, 0, iprocess_id, 0,
               X.filing_id, X.vendor_id, 2
        FROM unnest(numbers, receipts) AS M (num, receipt)
        JOIN pkg_pl_complex_payment.advance_run_checks(ichecks) X ON X.check_num = M.num
        LEFT JOIN pl_payment_type PT ON PT.id = X.payment_type;
        INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id,
                                      fp_company_id, company_id, orgbox_id, vendor_or_buyer, type, doc_number,
                                      pool_id, user_id, complex, auto, payee, migration_id)
        SELECT 1, CASE K.auto WHEN 2 THEN X.amount ELSE -X.amount END,
               CASE K.auto WHEN 2 THEN left('Net Check/EFT to ' || nvl(X.vendor_name, ''), 100)
                    ELSE 'Offset Proceeds closed by the receipt' END,
               today, CASE K.auto WHEN 2 THEN X.payment_type ELSE 11 END, cast(X.check_num AS numeric), M.receipt, 0,
               X.vendor_id, X.filing_id, 'VENDOR', 1, X.check_num, pool, me, 2, K.auto,
               CASE K.auto WHEN 2 THEN left(X.payee, 100) END, iprocess_id
        FROM unnest(numbers, receipts) AS M (num, receipt)
        JOIN pkg_pl_complex_payment.advance_run_checks(ichecks) X ON X.check_num = M.num
        CROSS JOIN (VALUES (2), (1)) AS K (auto);
        UPDATE pl_vendor_payment P SET receipt_id = M.receipt
        FROM unnest(numbers, receipts) AS M (num, receipt)
        WHERE P.migration_id = iprocess_id AND P.pool_id = pool AND P.num = M.num;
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
    pkg_pl_complex_payment.lock_advance_runs(),
    pkg_pl_complex_payment.advance_run_checks(jsonb),
    pkg_pl_complex_payment.advance_run_list(jsonb),
    pkg_pl_complex_payment.advance_pay_due(integer, integer, timestamp, timestamp, pg_catalog.date),
    pkg_pl_complex_payment.advance_run_items(integer[], integer, integer, integer, boolean, integer),
    pkg_pl_complex_payment.pl_post_advance_run(integer, jsonb, jsonb) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_proceeds(integer),
    pkg_pl_complex_payment.lock_advance_runs(),
    pkg_pl_complex_payment.advance_run_checks(jsonb),
    pkg_pl_complex_payment.advance_run_list(jsonb),
    pkg_pl_complex_payment.advance_pay_due(integer, integer, timestamp, timestamp, pg_catalog.date),
    pkg_pl_complex_payment.advance_run_items(integer[], integer, integer, integer, boolean, integer),
    pkg_pl_complex_payment.pl_post_advance_run(integer, jsonb, jsonb) TO zelto_user, zelto_admin;
