-- A tow the yard paid the tow company for, or was reimbursed for, is settled: its check was
-- written for the sum of its lines. Its lines stay as they were, it keeps its vehicle and its
-- tow company, and it is deleted only when its payment was marked -1. Its dates, yards and
-- comments, and its payment and reimbursement notes, may still be corrected. The server's
-- own connection (no session pool) is not held by this.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_inventory_internal_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF session_pool_id() IS NULL OR (OLD.paid_date IS NULL AND OLD.reimbursment_date IS NULL)
       OR OLD.paid_payment_id IS NOT DISTINCT FROM -1 THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: it cannot be deleted.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.inventory_id IS DISTINCT FROM OLD.inventory_id OR NEW.tower_id IS DISTINCT FROM OLD.tower_id THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its vehicle and tow company cannot change.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_inventory_internal_settled() FROM PUBLIC;
CREATE TRIGGER settled_charge BEFORE UPDATE OF inventory_id, tower_id OR DELETE ON pl_inventory_internal
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_settled();

-- The lines of a settled tow; a record that may be deleted takes its lines along.
CREATE FUNCTION pl_inventory_internal_charges_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_inventory_internal R
               WHERE R.id IN (CASE WHEN TG_OP <> 'INSERT' THEN OLD.internal_id END,
                              CASE WHEN TG_OP <> 'DELETE' THEN NEW.internal_id END)
                 AND (R.paid_date IS NOT NULL OR R.reimbursment_date IS NOT NULL)
                 AND R.paid_payment_id IS DISTINCT FROM -1) THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its lines cannot change.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
REVOKE ALL ON FUNCTION pl_inventory_internal_charges_settled() FROM PUBLIC;
CREATE TRIGGER settled_charge BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_internal_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_charges_settled();
