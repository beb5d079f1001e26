-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_internal_settled()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    -- A run's payment mark is the run's own, also on a new row: a tow inserted with it would pass
    -- as paid by that run (or, marked -1, as paid by hand and deletable).
    IF TG_OP = 'INSERT' THEN
        IF current_user IN ('zelto_session_user', 'zelto_session_admin')
           AND (nvl(NEW.paid_payment_id, 0) <> 0 OR nvl(NEW.reimbursment_payment_id, 0) <> 0) THEN
            RAISE EXCEPTION 'A tow is marked paid or reimbursed by a payment only by its run.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR NOT pl_inventory_internal_is_settled(OLD) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: it cannot be deleted.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.inventory_id IS DISTINCT FROM OLD.inventory_id OR NEW.tower_id IS DISTINCT FROM OLD.tower_id THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its vehicle and tow company cannot change.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.paid_payment_id IS DISTINCT FROM OLD.paid_payment_id
       OR NEW.reimbursment_payment_id IS DISTINCT FROM OLD.reimbursment_payment_id THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its payment is the run''s to change.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_internal_settled() FROM PUBLIC;
