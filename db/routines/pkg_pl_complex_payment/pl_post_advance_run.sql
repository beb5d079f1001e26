-- after: 2900_routines_take_64_bit_keys
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_advance_run(ivehicles jsonb, ichecks jsonb, OUT oresult integer, OUT oprocess_id bigint)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    me constant integer := session_user_id();
    today constant timestamp := trunc(sysdate());
    wanted integer;
    done integer;
    vendors bigint[];
    not_due boolean;
    misfit boolean;
    numbers text[];
    receipts bigint[];
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right('actAdvancePaymentNew') THEN
        RAISE EXCEPTION 'You are not allowed to run advance vendor payments.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF jsonb_typeof(ivehicles) IS DISTINCT FROM 'array' OR jsonb_typeof(ichecks) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION 'The run''s vehicles and checks must be lists.';
    END IF;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    INSERT INTO pl_adv_vendor_payment (id, pool_id, user_id, the_date, advance)
    VALUES (nextval('seq_pl_adv_vendor_payment'), pool, me, sysdate(), 1)
    RETURNING id INTO oprocess_id;

    BEGIN
        wanted := jsonb_array_length(ivehicles);
        IF EXISTS (SELECT 1 FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
                   WHERE T.id IS NULL OR pl_amount_refusal(T.proceeds, 'Proceeds', NULL) IS NOT NULL)
           OR EXISTS (SELECT 1 FROM pkg_pl_complex_payment.advance_run_checks(ichecks) X
                      WHERE pl_amount_refusal(X.amount, 'A check', 1) IS NOT NULL) THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR002';
        END IF;
        -- Each vehicle once, still open, of this pool.
        IF (SELECT count(DISTINCT I.id) FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
            JOIN pl_inventory I ON I.id = T.id AND I.pool_id = pool AND I.vendor_billed_date IS NULL AND I.manually_billed IS NULL
                               AND nvl(I.action_pending, 0) > 0) <> wanted THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR001';
        END IF;
        -- Each vehicle due now by its vendor's pay rule (sold, the buyer paid and the title in
        -- where the rule asks for them), judged as the run reads them, with the proceeds the run
        -- read; and the way it is paid fits its proceeds: a proceeds payment pays more than 0, a
        -- loss payment (a net check's) collects less than 0, a vehicle paid without a payment
        -- comes to 0, and one billed only is paid nothing.
        SELECT coalesce(array_agg(DISTINCT O.company_id), '{}') INTO vendors
        FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
        JOIN pl_inventory I ON I.id = T.id AND I.pool_id = pool
        JOIN pl_orgbox O ON O.id = I.filing_id;
        SELECT coalesce(bool_or(D.id IS NULL), false),
               coalesce(bool_or(D.id IS NOT NULL
                                AND (T.proceeds IS DISTINCT FROM D.proceeds
                                     OR (T.payment = 1 AND (T.proceeds <= 0 OR T.paid <> 1))
                                     OR (T.payment = 3 AND (T.proceeds >= 0 OR T.paid <> 1 OR D.vendor_grouping_type <> 2))
                                     OR (T.payment = 0 AND T.paid = 1 AND T.proceeds <> 0))), false)
        INTO not_due, misfit
        FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
        LEFT JOIN pkg_pl_complex_payment.advance_run_items(vendors, 0, 0, 0) D ON D.id = T.id;
        IF not_due THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR003';
        END IF;
        IF misfit THEN
            RAISE EXCEPTION USING ERRCODE = 'ZR002';
        END IF;
        UPDATE pl_inventory I
        SET vendor_billed_date = today,
            vendor_paid_date = CASE WHEN T.paid = 1 THEN today END,
            adv_vendor_payment_id = oprocess_id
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

        -- A vehicle paid with a result of exactly 0 under a check gets its row too, proceeds of
        -- 0.00 numbered with the check: it is the vehicle's one link to the check's receipt, by
        -- which deleting the receipt or taking the vehicle out of it bills it no more. A group
        -- that came to 0 has no check and no receipt ("00"): its vehicles stay as they were.
        INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, migration_id,
                                       pool_id, user_id, till_number, payment_type_id)
        SELECT T.id, CASE T.payment WHEN 3 THEN 1 ELSE 0 END, abs(T.proceeds), today, T.check_num,
               CASE T.payment WHEN 0 THEN 1 ELSE T.payment END,
               left('Payee: ' || nvl(O.company_name, O.name), 100), oprocess_id, pool, me, 0, nvl(VC.paid_payment_type, 2)
        FROM pkg_pl_complex_payment.advance_run_list(ivehicles) T
        JOIN pl_inventory I ON I.id = T.id
        JOIN pl_orgbox O ON O.id = I.filing_id
        JOIN pl_company VC ON VC.id = O.company_id
        WHERE T.payment IN (1, 3) OR (T.payment = 0 AND T.paid = 1 AND T.proceeds = 0 AND T.check_num <> '00');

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
                       WHERE P.migration_id = oprocess_id
                       GROUP BY P.num) N ON N.num = X.check_num
            LEFT JOIN pl_orgbox F ON F.id = X.filing_id AND F.company_id = X.vendor_id
            WHERE X.check_num IS NULL OR X.check_num !~ '^[0-9]{1,10}$' OR X.amount IS NULL OR X.amount <= 0
               OR N.net IS DISTINCT FROM X.amount OR N.low IS DISTINCT FROM X.vendor_id OR N.high IS DISTINCT FROM X.vendor_id
               OR N.known <> N.payments OR F.id IS NULL)
           OR EXISTS (SELECT 1 FROM pl_vendor_payment P
                      WHERE P.migration_id = oprocess_id AND P.num <> '00'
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
        SELECT M.receipt, 0, left(nvl(PT.name, '') || ' #' || X.check_num, 20), 0, today, pool, me, 0, oprocess_id, 0,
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
               CASE K.auto WHEN 2 THEN left(X.payee, 100) END, oprocess_id
        FROM unnest(numbers, receipts) AS M (num, receipt)
        JOIN pkg_pl_complex_payment.advance_run_checks(ichecks) X ON X.check_num = M.num
        CROSS JOIN (VALUES (2), (1)) AS K (auto);
        UPDATE pl_vendor_payment P SET receipt_id = M.receipt
        FROM unnest(numbers, receipts) AS M (num, receipt)
        WHERE P.migration_id = oprocess_id AND P.pool_id = pool AND P.num = M.num;
    EXCEPTION
        WHEN SQLSTATE 'ZR001' THEN
            oresult := -1;
            RETURN;
        WHEN SQLSTATE 'ZR002' THEN
            oresult := -2;
            RETURN;
        WHEN SQLSTATE 'ZR003' THEN
            oresult := -3;
            RETURN;
    END;
    oresult := wanted;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_post_advance_run(ivehicles jsonb, ichecks jsonb, OUT oresult integer, OUT oprocess_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_advance_run(ivehicles jsonb, ichecks jsonb, OUT oresult integer, OUT oprocess_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_advance_run(ivehicles jsonb, ichecks jsonb, OUT oresult integer, OUT oprocess_id bigint) TO zelto_user;
