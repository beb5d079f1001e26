-- The amounts of the split, company payment and account routines are checked on the server:
-- a NaN, an infinity, a half cent or a negative amount was written as given (a NaN chunk even
-- passed the split's range test, and a half cent was rounded by the column, so the two parts of a
-- split no longer added up to the payment they came from). A split keeps whole cents on both
-- parts, a company payment, an on-account change and a credit limit are amounts of the right
-- sign, and the totals a caller claims are numbers before they are compared.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;


-- Both parts whole cents, each above 0.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_open_buyer_payment(p pl_buyer_payment, ikeep numeric) RETURNS boolean
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF p.id IS NULL OR nvl(p.receipt_id, 0) <> 0 OR ikeep IS NULL OR pl_amount_refusal(ikeep, 'A part', 1) IS NOT NULL
       OR ikeep >= p.amount THEN
        RETURN false;
    END IF;
    INSERT INTO pl_buyer_payment (amount, description, the_date, payment_type_id, num, company_id, orgbox_id, vendor_or_buyer, type,
                                  doc_number, amount_original, id_original, till_number, pool_id, user_id, complex, outgoing)
    VALUES (p.amount - ikeep, p.description, p.the_date, p.payment_type_id, p.num, p.company_id, p.orgbox_id, p.vendor_or_buyer, p.type,
            p.doc_number, nvl(p.amount_original, p.amount), nvl(p.id_original, p.id), p.till_number, p.pool_id, p.user_id, p.complex,
            p.outgoing);
    UPDATE pl_buyer_payment
    SET amount = ikeep, amount_original = nvl(p.amount_original, p.amount), id_original = nvl(p.id_original, p.id)
    WHERE id = p.id;
    RETURN true;
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_buyer_payment(ibuyer_payment_id integer, ichunk numeric, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    p pl_buyer_payment;
BEGIN
    IF NOT pl_session_action_right('actSplitARPayment') THEN
        oresult := 'You may not split payments.';
        RETURN;
    END IF;
    oresult := pl_amount_refusal(ichunk, 'Chunk Amount', 1);
    IF oresult IS NOT NULL THEN
        RETURN;
    END IF;
    p := pkg_pl_complex_payment.open_buyer_prepaid(ibuyer_payment_id, NULL);
    IF p.id IS NULL THEN
        oresult := 'There is no such open payment.';
        RETURN;
    END IF;
    IF NOT pkg_pl_complex_payment.split_open_buyer_payment(p, ichunk) THEN
        oresult := format('Chunk Amount must be between $%s and $%s!', to_char(0, 'FM9999999990.00'), to_char(p.amount, 'FM9999999990.00'));
        RETURN;
    END IF;
    oresult := '';
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.split_vendor_payment(iid integer, ichunk numeric, OUT oresult varchar)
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
    oresult := pl_amount_refusal(ichunk, 'Chunk Amount', 1);
    IF oresult IS NOT NULL THEN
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

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_close_buyer_selection(
    ibuyer_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ipayment_type_id integer, idoc_number varchar,
    isplit_payment_id integer, isplit_amount numeric)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    cars constant integer[] := coalesce(iinventory_ids, '{}');
    auctions constant integer[] := coalesce(iauction_ids, '{}');
    charges constant integer[] := coalesce(icharge_ids, '{}');
    prepaids constant integer[] := coalesce(iprepaid_ids, '{}');
    mark_paid constant boolean := ipayment_type_id = 11;
    doc constant text := CASE WHEN ipayment_type_id IN (2, 9) THEN nullif(trim(idoc_number), '') END;
    net constant numeric := nvl(ivehicles_total, 0) + nvl(icharges_total, 0) - nvl(iprepaids_total, 0);
    company integer;
    company_name text;
    payee text;
    type_name text;
    receipt integer;
    split pl_buyer_payment;
    result integer := 0;
    items record;
BEGIN
    IF pool IS NULL OR NOT pl_session_action_right(CASE WHEN mark_paid THEN 'actMarkPaid' ELSE 'actIssueCheck' END) THEN
        RETURN -3;
    END IF;
    SELECT C.id, C.name, CASE WHEN C.company_type_id = 12 THEN O.name ELSE C.name END INTO company, company_name, payee
    FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id JOIN pl_pool P ON P.id = pool
    WHERE O.id = ibuyer_id AND O.type = 6 AND C.domain_id = P.buyer_domain_id;
    IF NOT FOUND THEN
        RETURN -3;
    END IF;
    type_name := CASE WHEN mark_paid THEN 'A/R Payment'
                      ELSE (SELECT T.name FROM pl_payment_type T WHERE T.id = ipayment_type_id AND T.id IN (1, 2, 9)) END;
    IF type_name IS NULL OR (ipayment_type_id IN (2, 9) AND (doc IS NULL OR doc !~ '^[0-9]{1,10}$'))
       OR cardinality(cars) <> cardinality(auctions) OR cardinality(cars) + cardinality(charges) + cardinality(prepaids) = 0
       OR (nvl(isplit_payment_id, 0) <> 0 AND (NOT mark_paid OR NOT isplit_payment_id = ANY (prepaids))) THEN
        RETURN -3;
    END IF;
    IF pl_amounts_refusal(ARRAY[ivehicles_total, icharges_total, iprepaids_total], 'A total', NULL) IS NOT NULL
       OR (nvl(isplit_payment_id, 0) <> 0 AND pl_amount_refusal(isplit_amount, 'The split amount', 1) IS NOT NULL) THEN
        RETURN -3;
    END IF;
    IF (mark_paid AND net <> 0) OR (NOT mark_paid AND net >= 0) THEN
        RETURN -2;
    END IF;

    BEGIN
        -- Mark Paid's balance: the part of the last prepaid beyond what is owed stays open.
        IF nvl(isplit_payment_id, 0) <> 0 THEN
            split := pkg_pl_complex_payment.open_buyer_prepaid(isplit_payment_id, company);
            IF split.id IS NULL THEN
                result := -1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            IF NOT pkg_pl_complex_payment.split_open_buyer_payment(split, split.amount - isplit_amount) THEN
                result := -3;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
        END IF;

        INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                              buyer_company_id, complex)
        VALUES (0, substr(CASE WHEN ipayment_type_id = 1 THEN type_name ELSE type_name || ' #' || nvl(doc, '') END, 1, 20), 0,
                trunc(sysdate()), pool, 0, 0, ibuyer_id, company, 2)
        RETURNING id INTO receipt;

        SELECT * INTO items FROM pkg_pl_complex_payment.close_buyer_items(receipt, company, cars, auctions, charges, prepaids);
        IF NOT items.all_open THEN
            result := -1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        IF items.cars_total <> nvl(ivehicles_total, 0) OR items.charges_total <> nvl(icharges_total, 0)
           OR items.prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := -2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

        IF net <> 0 THEN
            INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                          company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
            VALUES (1, -net, substr('Net Payment to ' || company_name, 1, 100), trunc(sysdate()), ipayment_type_id, doc::numeric, receipt,
                    0, company, ibuyer_id, 'BUYER', 1, doc, pool, session_user_id(), 2, 2, substr(payee, 1, 100));
        END IF;
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = receipt;
        result := receipt;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    RETURN result;
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(
    iside varchar, icompany_id integer, ientity_id integer, ipayment_type_id integer, idoc_number varchar,
    icharge_ids integer[], itotal numeric,
    OUT ocode integer, OUT ototal numeric, OUT oreceipt_id integer, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    side constant text := upper(trim(iside));
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    type_name text;
    v_amount numeric;
    i integer;
BEGIN
    ocode := NULL;
    ototal := 0;
    oresult := '';
    IF NOT pl_session_action_right('actMakePayment') THEN
        oresult := 'You may not pay A/R charges.';
        RETURN;
    END IF;
    IF side IS NULL OR side NOT IN ('VENDOR', 'BUYER') THEN
        oresult := 'A company payment is a vendor or a buyer payment.';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = icompany_id
                     AND c.domain_id = CASE WHEN side = 'BUYER' THEN p.buyer_domain_id ELSE p.vendor_domain_id END) THEN
        oresult := 'There is no such ' || lower(side) || ' company.';
        RETURN;
    END IF;
    IF nvl(ientity_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox o WHERE o.id = ientity_id AND o.company_id = icompany_id) THEN
        oresult := CASE WHEN side = 'BUYER' THEN 'The bidder is not one of this buyer company.'
                        ELSE 'The office is not one of this vendor company.' END;
        RETURN;
    END IF;
    SELECT name INTO type_name FROM pl_payment_type WHERE id = ipayment_type_id AND id IN (1, 2, 3, 4, 8, 9);
    IF NOT FOUND THEN
        oresult := 'Payment Type must be selected!';
        RETURN;
    END IF;
    IF doc IS NULL THEN
        oresult := 'Document # must be set!';
        RETURN;
    END IF;
    oresult := coalesce(pl_amount_refusal(itotal, 'The total', NULL), '');
    IF oresult <> '' THEN
        RETURN;
    END IF;
    IF cardinality(coalesce(icharge_ids, '{}')) = 0 THEN
        oresult := 'No A/R charge is selected.';
        RETURN;
    END IF;

    BEGIN
        IF side = 'BUYER' THEN
            INSERT INTO pl_buyer_payment_receipt (filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                                  buyer_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        ELSE
            INSERT INTO pl_buyer_payment_receipt (buyer_id, name, is_draft, the_date, pool_id, user_id, buyer_company_id, filing_id,
                                                  vendor_company_id, complex)
            VALUES (0, substr(type_name || ' #' || doc, 1, 20), 0, trunc(sysdate()), pool, session_user_id(), 0, nvl(ientity_id, 0),
                    icompany_id, 1)
            RETURNING id INTO oreceipt_id;
        END IF;
        FOR i IN 1 .. cardinality(icharge_ids) LOOP
            UPDATE pl_company_charges SET receipt_id = oreceipt_id
            WHERE id = icharge_ids[i] AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = icompany_id
              AND upper(vendor_or_buyer) = side
            RETURNING pl_company_charges.amount INTO v_amount;
            IF NOT FOUND THEN
                ocode := 1;
                RAISE EXCEPTION USING ERRCODE = 'ZB001';
            END IF;
            ototal := ototal + nvl(v_amount, 0);
        END LOOP;
        IF ototal <> nvl(itotal, 0) THEN
            ocode := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                                      company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex)
        VALUES (0, ototal, 'A/R Charges Payment', trunc(sysdate()), ipayment_type_id,
                CASE WHEN doc ~ '^[0-9]{1,20}$' THEN doc::numeric END, oreceipt_id, 0, icompany_id, nvl(ientity_id, 0), side, 4,
                doc, pool, session_user_id(), 1);
        ocode := 0;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        oreceipt_id := NULL;
        IF ocode = 1 THEN
            ototal := NULL;
        END IF;
    END;
END
$$;

CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.save_company_payment(
    iid integer, iside varchar, icompany_id integer, iorgbox_id integer, ipayment_type_id integer, iamount numeric,
    idescription varchar, idoc_number varchar, iinventory_id integer, OUT oid integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    side constant text := upper(trim(iside));
    who constant text := CASE WHEN upper(trim(iside)) = 'BUYER' THEN 'buyer' ELSE 'vendor' END;
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    number numeric;
    old pl_buyer_payment;
    why text;
BEGIN
    oid := nullif(iid, 0);
    IF side IS NULL OR side NOT IN ('VENDOR', 'BUYER') THEN
        oresult := 'A company payment is a vendor or a buyer payment.';
        RETURN;
    END IF;
    IF nvl(icompany_id, 0) = 0 THEN
        oresult := initcap(who) || ' Company must be selected!';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = icompany_id
                     AND c.domain_id = CASE WHEN side = 'BUYER' THEN p.buyer_domain_id ELSE p.vendor_domain_id END) THEN
        oresult := E'There is no such ' || who || E'.\r\n\r\nYou cannot change it!';
        RETURN;
    END IF;
    IF nvl(iorgbox_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox o WHERE o.id = iorgbox_id AND o.company_id = icompany_id
                                    AND o.type = CASE WHEN side = 'BUYER' THEN 6 ELSE 1 END) THEN
        oresult := CASE WHEN side = 'BUYER' THEN 'The bidder is not one of this buyer company.'
                        ELSE 'The office is not one of this vendor company.' END;
        RETURN;
    END IF;
    IF ipayment_type_id IS NULL OR NOT ipayment_type_id = ANY (pkg_pl_complex_payment.company_payment_types(side)) THEN
        oresult := 'Payment Type must be selected!';
        RETURN;
    END IF;
    IF nvl(iamount, 0) = 0 THEN
        oresult := 'Payment Amount must be entered!';
        RETURN;
    END IF;
    -- A single payment entered by hand may be below 0 (a correction); it is an amount all the same.
    oresult := pl_amount_refusal(iamount, 'Payment Amount', NULL);
    IF oresult IS NOT NULL THEN
        RETURN;
    END IF;
    IF nvl(iinventory_id, 0) <> 0 AND (side <> 'BUYER' OR NOT EXISTS (
        SELECT 1 FROM pl_inventory i JOIN pl_orgbox b ON b.id = i.buyer_id
        WHERE i.id = iinventory_id AND i.pool_id = pool AND b.company_id = icompany_id AND b.type = 6
          AND (nvl(iorgbox_id, 0) = 0 OR i.buyer_id = iorgbox_id))) THEN
        oresult := 'The vehicle was not bought by this buyer.';
        RETURN;
    END IF;
    IF doc ~ '^-?[0-9]{1,20}$' AND doc::numeric <> 0 THEN
        number := doc::numeric;
    END IF;

    IF oid IS NULL THEN
        INSERT INTO pl_buyer_payment (amount, description, payment_type_id, num, doc_number, company_id, orgbox_id,
                                      vendor_or_buyer, type, complex, outgoing, inventory_id, pool_id, user_id)
        VALUES (iamount, nullif(idescription, ''), ipayment_type_id, number, doc, icompany_id, nvl(iorgbox_id, 0), side,
                4, 2, 0, nullif(iinventory_id, 0), pool, session_user_id())
        RETURNING id INTO oid;
        oresult := '';
        RETURN;
    END IF;

    SELECT * INTO old FROM pl_buyer_payment WHERE id = oid AND pool_id = pool FOR UPDATE;
    IF NOT FOUND OR upper(old.vendor_or_buyer) IS DISTINCT FROM side THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    why := pkg_pl_complex_payment.company_payment_refusal(old);
    IF why <> '' THEN
        oresult := why;
        RETURN;
    END IF;
    UPDATE pl_buyer_payment
    SET amount = iamount, description = nullif(idescription, ''), payment_type_id = ipayment_type_id,
        num = coalesce(number, old.num), doc_number = doc, company_id = icompany_id, orgbox_id = nvl(iorgbox_id, 0),
        inventory_id = nullif(iinventory_id, 0),
        -- A split payment restored to its whole keeps its original amount equal to its amount,
        -- or a change of the amount would lock it as if it were a piece.
        amount_original = CASE WHEN nvl(old.id_original, 0) > 0 THEN iamount ELSE old.amount_original END
    WHERE id = oid;
    oresult := '';
END
$$;

CREATE OR REPLACE FUNCTION pl_change_on_account(kind text, iid integer, iamount numeric, itake integer, stext varchar)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    delta numeric;
    holder text := CASE kind WHEN 'orgbox' THEN 'Bidder' ELSE 'Buyer' END;
BEGIN
    PERFORM pl_account_holder_check(kind, iid);
    IF iamount IS NULL OR iamount = 0 THEN
        RETURN 0;
    END IF;
    -- The direction is itake's: the amount itself is never below 0.
    PERFORM pl_require_amount(iamount, 'The amount', 0);
    IF btrim(coalesce(stext, '')) = '' THEN
        RAISE EXCEPTION 'The Comment must be filled in!!!' USING ERRCODE = 'check_violation';
    END IF;
    delta := CASE WHEN coalesce(itake, 0) <> 0 THEN -iamount ELSE iamount END;
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox SET on_account = nvl(on_account, 0) + delta WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), delta, stext);
        PERFORM pkg_pl_except_event.log_change_bidderonaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    ELSE
        UPDATE pl_company SET on_account = nvl(on_account, 0) + delta WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), delta, stext);
        PERFORM pkg_pl_except_event.log_change_buyeronaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    END IF;
    RETURN 1;
END
$$;

CREATE OR REPLACE FUNCTION pl_set_credit_limit(kind text, iid integer, ilimit numeric)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    old numeric;
    note text;
BEGIN
    IF kind = 'orgbox' THEN
        PERFORM pl_require_admin('change a bidder''s credit limit');
    END IF;
    PERFORM pl_account_holder_check(kind, iid);
    IF ilimit IS NULL THEN
        RAISE EXCEPTION 'The credit limit must be a number' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_require_amount(ilimit, 'The credit limit', 0);
    IF kind = 'orgbox' THEN
        SELECT credit_limit INTO old FROM pl_orgbox WHERE id = iid FOR UPDATE;
    ELSE
        SELECT credit_limit INTO old FROM pl_company WHERE id = iid FOR UPDATE;
    END IF;
    IF old IS NOT DISTINCT FROM round(ilimit, 2) THEN
        RETURN 0;
    END IF;
    note := 'Changing Credit Limit from $' || pl_limit_text(old) || ' to $' || pl_limit_text(round(ilimit, 2));
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox SET credit_limit = ilimit WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), 0, note);
    ELSE
        UPDATE pl_company SET credit_limit = ilimit WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), 0, note);
    END IF;
    RETURN 1;
END
$$;
