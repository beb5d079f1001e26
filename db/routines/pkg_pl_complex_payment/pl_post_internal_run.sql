-- after: 0117_company_ar_payments
-- Posts a run in one transaction, after the other runs of the pool (they take turns): the
-- process row first, then every open tow of each payee in iids (ids joined by commas, in the
-- order their checks are numbered from istart_check) is marked paid, or reimbursed, with its
-- check number, the process and the comment. Each update repeats the tow's open condition, so a
-- tow paid by another run meanwhile is left alone, and a run started again pays nothing twice.
-- iend_date is "DD-MON-YYYY". Each check is written as an outgoing payment of the process
-- (side TOWER or YARD, the payee's name, the sum of its tows' charges), so that the registers
-- clear it and the Cash Disbursements Journal lists it like any check the pool wrote.
-- OPROCESS_ID is the process and OCHECKS the checks written; ORESULT is empty when the run is
-- posted, else why not, and then nothing stays (not even the process). A run that finds nothing
-- left to pay is posted all the same: its process stays, of no check, as a record that it ran.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_internal_run(ikind text, iids text, iitem bigint, ilocation bigint, iend_date text, istart_check bigint, OUT oprocess_id bigint, OUT ochecks integer, OUT oresult character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    kind constant text := upper(trim(nvl(ikind, '')));
    run_kind constant text := kind;
    payees bigint[];
    last_day pg_catalog.date;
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
    INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, doc_number, company_id,
                                  vendor_or_buyer, type, pool_id, user_id, complex, auto, payee, migration_id)
    SELECT 1, C.check_amount, CASE run_kind WHEN 'TOWING' THEN 'Tow Company Payment' ELSE 'Auction Yard Reimbursment' END,
           trunc(sysdate()), 2, C.check_order, C.check_num, CASE run_kind WHEN 'TOWING' THEN C.payee_id END,
           CASE run_kind WHEN 'TOWING' THEN 'TOWER' ELSE 'YARD' END, 1, pool, session_user_id(), 0, 0, left(C.payee_name, 100),
           oprocess_id
    FROM vw_pl_tow_run_checks C
    WHERE C.kind = run_kind AND C.payment_id = oprocess_id AND C.check_amount > 0;
    SELECT count(DISTINCT CASE kind WHEN 'TOWING' THEN R.paid_document ELSE R.reimbursment_document END) INTO ochecks
    FROM pl_inventory_internal R
    WHERE CASE kind WHEN 'TOWING' THEN R.paid_payment_id ELSE R.reimbursment_payment_id END = oprocess_id;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_post_internal_run(ikind text, iids text, iitem bigint, ilocation bigint, iend_date text, istart_check bigint, OUT oprocess_id bigint, OUT ochecks integer, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_internal_run(ikind text, iids text, iitem bigint, ilocation bigint, iend_date text, istart_check bigint, OUT oprocess_id bigint, OUT ochecks integer, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_post_internal_run(ikind text, iids text, iitem bigint, ilocation bigint, iend_date text, istart_check bigint, OUT oprocess_id bigint, OUT ochecks integer, OUT oresult character varying) TO zelto_user;
