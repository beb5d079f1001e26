-- The vendor complex payment window's server routines: an open A/R payment of a vendor split in
-- two, and the automatic payment of one or all payable vehicles of a vendor company, one vendor
-- receipt per check, each posted through pl_post_vendor_receipt with its count and total checks.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Splits an open vendor A/R payment of the session's pool: the row keeps the chunk, a copy takes
-- the rest; both remember the first row of the chain and the amount before the first split, so
-- that restore_original_payment can join them again. oresult is empty on success.
CREATE FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid integer, ichunk numeric, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    old pl_buyer_payment;
BEGIN
    IF NOT pl_session_action_right('actSplitPayment') THEN
        oresult := 'You may not split payments.';
        RETURN;
    END IF;
    SELECT * INTO old FROM pl_buyer_payment
    WHERE id = iid AND pool_id = session_pool_id() AND upper(vendor_or_buyer) = 'VENDOR' AND nvl(receipt_id, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such open payment.';
        RETURN;
    END IF;
    IF ichunk IS NULL OR ichunk <= 0 OR ichunk >= nvl(old.amount, 0) THEN
        oresult := format('Chunk Amount must be between $%s and $%s!', to_char(0, 'FM0.00'), to_char(nvl(old.amount, 0), 'FM999999999990.00'));
        RETURN;
    END IF;
    INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer,
                                  type, doc_number, amount_original, id_original, till_number, pool_id, user_id, complex, outgoing)
    VALUES (old.amount - ichunk, old.description, old.the_date, old.payment_type_id, old.num, old.company_id, old.orgbox_id,
            old.vendor_or_buyer, old.type, old.doc_number, nvl(old.amount_original, old.amount), nvl(old.id_original, old.id),
            old.till_number, old.pool_id, old.user_id, old.complex, old.outgoing);
    UPDATE pl_buyer_payment
    SET amount = ichunk, amount_original = nvl(old.amount_original, old.amount), id_original = nvl(old.id_original, old.id)
    WHERE id = old.id;
    oresult := '';
END
$$;

-- The next vendor check number of the session's pool: one past the highest all-digit number of
-- its payments to vendors (receipt payments and a vehicle's own checks); 1 when there is none.
CREATE FUNCTION pkg_pl_complex_payment.next_vendor_check_number() RETURNS bigint
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT greatest(
        (SELECT max(cast(btrim(P.doc_number) AS bigint)) FROM pl_buyer_payment P
         WHERE P.pool_id = session_pool_id() AND upper(P.vendor_or_buyer) = 'VENDOR' AND nvl(P.outgoing, 0) <> 0
           AND nvl(P.auto, 0) = 2 AND btrim(P.doc_number) ~ '^[0-9]{1,10}$'),
        (SELECT max(cast(btrim(V.num) AS bigint)) FROM pl_vendor_payment V
         WHERE V.pool_id = session_pool_id() AND nvl(V.incoming, 0) = 0 AND btrim(V.num) ~ '^[0-9]{1,10}$'),
        0) + 1
$$;

-- Pays a vendor company's payable vehicles without a selection by hand: one vehicle
-- (iinventoryid, its own check) or every payable vehicle of the company and office (0), grouped
-- as the company's consolidation says: 0 one check per vehicle with proceeds; 1 one check per
-- payee for its vehicles with a result of 0 or more; 2 (or any other value) one net check per
-- payee. A group that does not come to more than 0 is left open for the window's Mark Paid or
-- Issue Check (A/R charges and payments are never taken). Payable as the window lists them:
-- sold, not billed, not in arbitration, the title in when the vendor asks for it, due by the
-- vendor's payment condition; iitems (0 all, 1 vehicles, 2 non-vehicles) and iyardid (0 all, a
-- yard, -11 own yards, -22 network yards) narrow them. Each check is a vendor receipt of the
-- vendor's payment type (cash, check or wire; check when unset), posted as Issue Check posts it.
-- Numbers: checks and wires are numbered from ichecknum, or, when it is 0, from one past the
-- pool's highest vendor check number; each further check takes the next. Runs take turns with the
-- advance runs of the pool, so two never choose the same number or pay a vehicle twice.
-- All or nothing: oresult is empty when every group was posted, else why nothing was.
-- The pool must be the session's; the receipts are written as the session's user (iuserid is
-- not trusted).
CREATE FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems integer, iyardid integer, icompanyid integer,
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
              AND I.vendor_billed_date IS NULL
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

-- One group of the automatic payment as a vendor receipt: 0 when the group does not come to more
-- than 0 (left open), -4 when its number has more than 10 digits, else what pl_post_vendor_receipt
-- answers (the receipt id; its -1, -2, -3 stop the payment).
CREATE FUNCTION pkg_pl_complex_payment.post_auto_receipt(icompanyid integer, ifilingid integer, iids integer[], iresults numeric[],
                                                         ipay_type integer, itype_name text, inumber bigint, ipayee text)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    total numeric := (SELECT coalesce(sum(R), 0) FROM unnest(iresults) AS R);
    doc text := CASE WHEN ipay_type = 1 THEN '' ELSE inumber::text END;
BEGIN
    IF total <= 0 THEN
        RETURN 0;
    END IF;
    IF length(doc) > 10 THEN
        RETURN -4;
    END IF;
    RETURN pkg_pl_complex_payment.pl_post_vendor_receipt(icompanyid, ifilingid, iids, iresults, '{}', '{}', total, 0, 0, ipay_type,
                                                        11, itype_name, doc, ipayee, 0, 0);
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.split_vendor_payment(integer, numeric),
    pkg_pl_complex_payment.next_vendor_check_number(),
    pkg_pl_complex_payment.vendor_complex_payment(integer, integer, integer, integer, integer, integer, bigint, integer),
    pkg_pl_complex_payment.post_auto_receipt(integer, integer, integer[], numeric[], integer, text, bigint, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.split_vendor_payment(integer, numeric),
    pkg_pl_complex_payment.next_vendor_check_number(),
    pkg_pl_complex_payment.vendor_complex_payment(integer, integer, integer, integer, integer, integer, bigint, integer),
    pkg_pl_complex_payment.post_auto_receipt(integer, integer, integer[], numeric[], integer, text, bigint, text)
    TO zelto_user, zelto_admin;
