-- Settled money changes only inside the routine that settles or undoes it. A statement a
-- session sends itself (its role is one of the session roles) may no longer:
-- - mark a vehicle paid or unpaid, nor move it to another receipt (the sale line's paid mark and
--   receipt, the vehicle's receipt and paid date, and the floor plan a posting gave it);
-- - complete a receipt, or change or remove a completed one (a buyer receipt its posting
--   completed, an A/R payment receipt, a vendor receipt, a payment run's receipt);
-- - attach a charge or a prepaid to a receipt, or change or remove a charge a receipt paid;
-- - set a payment's deposited, cleared, voided or float date, nor change the amount, kind,
--   receipt or till of a payment that is deposited, cleared or voided, sits in a closed or
--   accepted till or belongs to a completed receipt, nor remove one (a vendor's deposited
--   check likewise);
-- - insert a till that is closed or accepted already, nor change or remove a payment process.
-- The routines that settle and undo run with their owner's rights and check the session's pool
-- themselves; each change they make to a settled row is recorded as an exceptional event.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- What the sessions keep of the money tables is what their own statements need (the reviewed
-- list is tests/db/moneywrites.cases). The dates the check registers keep are theirs alone
-- (mark_checks and the voids); a payment or a charge joins a receipt only through the receipt's
-- routines (the receipt editor writes its new receipt's payments with it); receipts are
-- completed by their postings. A payment's amount, kind and owner change through the A/R
-- payment, split and restore routines; a session corrects its texts.
REVOKE INSERT, UPDATE ON pl_buyer_payment FROM zelto_user, zelto_admin;
GRANT INSERT (id, receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description, company_id, orgbox_id,
              vendor_or_buyer, type, complex, auto, amount_original, id_original, fp_company_id, inventory_id, payee, till_number,
              pool_id, user_id, created_date)
    ON pl_buyer_payment TO zelto_user, zelto_admin;
GRANT UPDATE (num, doc_number, description, payee) ON pl_buyer_payment TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_vendor_payment FROM zelto_user, zelto_admin;
GRANT INSERT (id, inventory_id, pool_id, incoming, amount, description, the_date, type, num, manually_entered, user_id,
              payment_type_id, till_number)
    ON pl_vendor_payment TO zelto_user, zelto_admin;
GRANT UPDATE (inventory_id, pool_id, incoming, amount, description, the_date, type, num, manually_entered, user_id,
              payment_type_id, till_number)
    ON pl_vendor_payment TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_company_charges FROM zelto_user, zelto_admin;
GRANT INSERT (id, company_id, filing_id, inventory_id, auction_id, sale_line_id, date_time, charge_name, amount, comments,
              migration_id, vfp_id, fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
              was_automatic, created_date, moved_from_inventory, moved_inventory_charge_id, pool_id, vendor_or_buyer,
              vfp_original_id, closed_id, moved_closed_sale_line_id, location_id)
    ON pl_company_charges TO zelto_user, zelto_admin;
GRANT UPDATE (company_id, filing_id, inventory_id, auction_id, sale_line_id, date_time, charge_name, amount, comments,
              migration_id, vfp_id, fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
              was_automatic, moved_from_inventory, moved_inventory_charge_id, pool_id, vendor_or_buyer,
              vfp_original_id, closed_id, moved_closed_sale_line_id, location_id)
    ON pl_company_charges TO zelto_user, zelto_admin;
REVOKE INSERT, UPDATE ON pl_buyer_payment_receipt FROM zelto_user, zelto_admin;
GRANT INSERT (id, name, the_date, pool_id, user_id, buyer_id, buyer_company_id, vendor_company_id, filing_id, is_draft, complex,
              till_number, created_date)
    ON pl_buyer_payment_receipt TO zelto_user, zelto_admin;
GRANT UPDATE (name, the_date, user_id, buyer_id, buyer_company_id, vendor_company_id, filing_id, is_draft, complex, till_number)
    ON pl_buyer_payment_receipt TO zelto_user, zelto_admin;
-- Payment processes are written by the runs and their undo only.
REVOKE INSERT, UPDATE, DELETE ON pl_adv_vendor_payment FROM zelto_user, zelto_admin;

-- A receipt is settled once a routine completed it: a posted buyer receipt, an A/R payment
-- receipt, a vendor receipt or a payment run's receipt. Only an incomplete buyer receipt (the
-- receipt editor's, before its posting) is a session's to write.
CREATE FUNCTION pl_receipt_is_settled(r pl_buyer_payment_receipt) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT coalesce(r.receipt_done, 0) <> 0 OR coalesce(r.complex, 0) = 1 OR coalesce(r.vendor_company_id, 0) <> 0
           OR r.migration_id IS NOT NULL
$$;
REVOKE ALL ON FUNCTION pl_receipt_is_settled(pl_buyer_payment_receipt) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_receipt_is_settled(pl_buyer_payment_receipt) TO zelto_user, zelto_admin;

-- A payment is settled once the bank or the cashiers' count has it, or a completed receipt holds it.
CREATE FUNCTION pl_payment_is_settled(p pl_buyer_payment) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT p.deposited_date IS NOT NULL OR p.cleared_date IS NOT NULL OR p.voided_date IS NOT NULL
           OR EXISTS (SELECT 1 FROM quendrix.pl_till T
                      WHERE T.id = p.till_number AND (coalesce(T.closed, 0) <> 0 OR T.accepted_date IS NOT NULL))
           OR EXISTS (SELECT 1 FROM quendrix.pl_buyer_payment_receipt R
                      WHERE R.id = p.receipt_id AND quendrix.pl_receipt_is_settled(R))
$$;
REVOKE ALL ON FUNCTION pl_payment_is_settled(pl_buyer_payment) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_payment_is_settled(pl_buyer_payment) TO zelto_user, zelto_admin;

-- ---- The paid state of a sold vehicle
CREATE FUNCTION pl_auction_inventory_paid_state() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF nvl(NEW.is_paid, 0) <> 0 OR nvl(NEW.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'A vehicle is marked paid only by posting its receipt.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF nvl(OLD.is_paid, 0) <> 0 OR nvl(OLD.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'This vehicle is paid: it leaves its sale only when its receipt is undone.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;
    IF nvl(NEW.is_paid, 0) <> nvl(OLD.is_paid, 0) OR nvl(NEW.receipt_id, 0) <> nvl(OLD.receipt_id, 0) THEN
        RAISE EXCEPTION 'A vehicle is marked paid or unpaid only by posting or undoing its receipt.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_auction_inventory_paid_state
    BEFORE INSERT OR UPDATE OF is_paid, receipt_id OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_paid_state();

CREATE FUNCTION pl_inventory_paid_state() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF NEW.receipt_id IS NOT NULL OR NEW.paid_date IS NOT NULL OR NEW.fp_company_id IS NOT NULL OR NEW.fp_amount IS NOT NULL THEN
            RAISE EXCEPTION 'A vehicle is marked paid only by posting its receipt.' USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF NEW.receipt_id IS DISTINCT FROM OLD.receipt_id OR NEW.paid_date IS DISTINCT FROM OLD.paid_date THEN
        RAISE EXCEPTION 'A vehicle is marked paid or unpaid only by posting or undoing its receipt.'
            USING ERRCODE = 'insufficient_privilege';
    ELSIF NEW.fp_company_id IS DISTINCT FROM OLD.fp_company_id OR NEW.fp_amount IS DISTINCT FROM OLD.fp_amount THEN
        RAISE EXCEPTION 'The floor plan of a vehicle is the one its receipt was paid with.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_inventory_paid_state
    BEFORE INSERT OR UPDATE OF receipt_id, paid_date, fp_company_id, fp_amount ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_paid_state();

-- ---- Receipts
CREATE FUNCTION pl_buyer_payment_receipt_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF pl_receipt_is_settled(NEW) THEN
            RAISE EXCEPTION 'A receipt is completed only by its posting.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF pl_receipt_is_settled(OLD) THEN
        IF TG_OP = 'DELETE' THEN
            RAISE EXCEPTION 'Receipt # % is completed: it is deleted or cleared only as a whole, by its own action.', OLD.id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        -- Its name stays the cashier's to correct; what it settled and for whom is not.
        IF (to_jsonb(NEW) - 'name') IS DISTINCT FROM (to_jsonb(OLD) - 'name') THEN
            RAISE EXCEPTION 'Receipt # % is completed: it changes only through its own actions.', OLD.id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF TG_OP = 'UPDATE' AND pl_receipt_is_settled(NEW) THEN
        RAISE EXCEPTION 'A receipt is completed only by its posting.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
CREATE TRIGGER pl_buyer_payment_receipt_settled
    BEFORE INSERT OR UPDATE OR DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_buyer_payment_receipt_settled();

-- ---- Payments (receipts' payments and A/R prepaids)
CREATE FUNCTION pl_buyer_payment_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        -- The receipt editor writes the payments of its own incomplete receipt; an open prepaid
        -- (credit of the buyer) and anything on a completed receipt or in a counted till come
        -- from a routine. Another pool's row is its row policy's to refuse.
        IF NEW.pool_id IS DISTINCT FROM session_pool_id() THEN
            RETURN NEW;
        END IF;
        IF nvl(NEW.receipt_id, 0) = 0 THEN
            RAISE EXCEPTION 'An A/R prepaid is taken only through the A/R payment''s routine.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF pl_payment_is_settled(NEW) THEN
            RAISE EXCEPTION 'A payment joins a completed receipt or a closed till only through its routine.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF pl_payment_is_settled(OLD) THEN
            RAISE EXCEPTION 'This payment is settled (deposited, cleared, voided, counted in its till or on a completed receipt): it cannot be deleted.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;
    IF nvl(NEW.receipt_id, 0) <> nvl(OLD.receipt_id, 0) THEN
        RAISE EXCEPTION 'A payment joins or leaves a receipt only through the receipt''s routines.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF pl_payment_is_settled(OLD) OR pl_payment_is_settled(NEW) THEN
        -- What a settled payment is, and whose: its texts stay correctable.
        IF (to_jsonb(NEW) - ARRAY['description', 'doc_number', 'num', 'payee'])
           IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'doc_number', 'num', 'payee']) THEN
            RAISE EXCEPTION 'This payment is settled (deposited, cleared, voided, counted in its till or on a completed receipt): it changes only through its routines.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_buyer_payment_settled
    BEFORE INSERT OR UPDATE OR DELETE ON pl_buyer_payment
    FOR EACH ROW EXECUTE FUNCTION pl_buyer_payment_settled();

-- ---- A/R charges
CREATE FUNCTION pl_company_charges_paid() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF nvl(NEW.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'An A/R charge is paid only through a receipt''s routine.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF nvl(OLD.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'This A/R charge is paid by receipt # %: it cannot be deleted.', OLD.receipt_id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;
    IF nvl(NEW.receipt_id, 0) <> nvl(OLD.receipt_id, 0) THEN
        RAISE EXCEPTION 'An A/R charge is paid or opened again only through a receipt''s routine.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl(OLD.receipt_id, 0) <> 0
       AND (to_jsonb(NEW) - ARRAY['comments', 'filing_id']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['comments', 'filing_id']) THEN
        RAISE EXCEPTION 'This A/R charge is paid by receipt # %: it changes only through its receipt.', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_company_charges_paid
    BEFORE INSERT OR UPDATE OR DELETE ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_company_charges_paid();

-- ---- Vendor payments the bank has (a vendor's check deposited through the register)
CREATE FUNCTION pl_vendor_payment_deposited() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR OLD.deposited_date IS NULL THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' OR (to_jsonb(NEW) - ARRAY['description', 'num']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'num']) THEN
        RAISE EXCEPTION 'This payment is deposited: it changes only through the check register.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_vendor_payment_deposited BEFORE UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_deposited();

-- ---- Tills: a session opens a till; closing and accepting are the till's steps.
CREATE FUNCTION pl_till_opens_only() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin')
       AND (nvl(NEW.closed, 0) <> 0 OR NEW.close_date IS NOT NULL OR NEW.accepted_date IS NOT NULL) THEN
        RAISE EXCEPTION 'A till is closed and accepted only by its own steps.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_till_opens_only BEFORE INSERT ON pl_till
    FOR EACH ROW EXECUTE FUNCTION pl_till_opens_only();

-- ---- What a routine changes on a settled row is recorded (the sessions' own statements were
-- refused before this runs).
CREATE FUNCTION pl_settled_money_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    before jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
    after jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
    event text;
    settled boolean;
    amount_column text := 'amount';
    item numeric;
    vehicle numeric := (before ->> 'inventory_id')::numeric;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN NULL;
    END IF;
    CASE TG_TABLE_NAME
    WHEN 'pl_buyer_payment' THEN
        event := 'CHANGE_SETTLED_PAYMENT';
        settled := pl_payment_is_settled(OLD);
    WHEN 'pl_buyer_payment_receipt' THEN
        event := 'CHANGE_SETTLED_RECEIPT';
        settled := pl_receipt_is_settled(OLD);
        amount_column := NULL;
    WHEN 'pl_company_charges' THEN
        event := 'CHANGE_PAID_CHARGE';
        settled := nvl(OLD.receipt_id, 0) <> 0;
    WHEN 'pl_auction_inventory' THEN
        event := 'CHANGE_PAID_VEHICLE';
        settled := nvl(OLD.is_paid, 0) <> 0 OR nvl(OLD.receipt_id, 0) <> 0;
        amount_column := 'receipt_id';
    END CASE;
    IF NOT settled OR (TG_OP = 'UPDATE' AND before = after) THEN
        RETURN NULL;
    END IF;
    item := (before ->> CASE WHEN TG_TABLE_NAME = 'pl_auction_inventory' THEN 'inventory_id' ELSE 'id' END)::numeric;
    PERFORM record_money_exception(event, item, vehicle, left(format('%s %s', lower(TG_OP), TG_TABLE_NAME), 100),
                                   (before ->> amount_column)::numeric, (after ->> amount_column)::numeric);
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION pl_settled_money_changed() FROM PUBLIC;
CREATE TRIGGER pl_buyer_payment_settled_changed AFTER UPDATE OR DELETE ON pl_buyer_payment
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_buyer_payment_receipt_settled_changed AFTER UPDATE OR DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_company_charges_paid_changed AFTER UPDATE OR DELETE ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();
CREATE TRIGGER pl_auction_inventory_paid_changed AFTER UPDATE OF is_paid, receipt_id OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_settled_money_changed();

-- The routines that settle or undo settled money on a session's behalf run with their owner's
-- rights; each names the session's pool in every statement (or reaches rows only through a
-- receipt it checked).
ALTER FUNCTION pkg_pl_complex_payment.pl_pay_company_charges(varchar, integer, integer, integer, varchar, integer[], numeric) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.pl_post_vendor_receipt(integer, integer, integer[], numeric[], integer[], integer[], numeric, numeric,
                                                             numeric, integer, integer, varchar, varchar, varchar, integer, numeric) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.delete_vendor_payment_type_2(integer) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.remove_vendor_payment_car(integer, integer) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.save_company_payment(integer, varchar, integer, integer, integer, numeric, varchar, varchar, integer)
    SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.restore_original_payment(integer) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.split_vendor_payment(integer, numeric) SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.pl_move_payments_to_ar(integer) SECURITY DEFINER;
