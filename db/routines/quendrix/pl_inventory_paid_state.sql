-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_paid_state()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        -- A new vehicle starts with its money state empty: paid, financed, billed or settled with
        -- its vendor only by the routines that do so (a vehicle inserted vendor-paid with a run's
        -- id would be left out of every later run and count as paid in the run's checks).
        IF NEW.receipt_id IS NOT NULL OR NEW.paid_date IS NOT NULL OR NEW.fp_company_id IS NOT NULL OR NEW.fp_amount IS NOT NULL THEN
            RAISE EXCEPTION 'A vehicle is marked paid only by posting its receipt.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.fp_paid_date IS NOT NULL OR NEW.fp_paid_amount IS NOT NULL OR NEW.fp_document_num IS NOT NULL
           OR nvl(NEW.fp_user_id, 0) <> 0 OR nvl(NEW.fp_till_number, 0) <> 0 THEN
            RAISE EXCEPTION 'A vehicle''s floor plan is paid only by its floor plan payment.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.vendor_billed_date IS NOT NULL OR NEW.vendor_paid_date IS NOT NULL OR nvl(NEW.manually_billed, 0) <> 0
           OR nvl(NEW.adv_vendor_payment_id, 0) <> 0 OR NEW.dpv_paid_date IS NOT NULL THEN
            RAISE EXCEPTION 'A vehicle is billed to or settled with its vendor only by the vendor''s billing and payment runs.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF nvl(NEW.fin_result, 0) <> 0 THEN
            RAISE EXCEPTION 'The balance of a vehicle is kept by the accounting' USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF NEW.receipt_id IS DISTINCT FROM OLD.receipt_id OR NEW.paid_date IS DISTINCT FROM OLD.paid_date THEN
        RAISE EXCEPTION 'A vehicle is marked paid or unpaid only by posting or undoing its receipt.'
            USING ERRCODE = 'insufficient_privilege';
    ELSIF NEW.fp_company_id IS DISTINCT FROM OLD.fp_company_id OR NEW.fp_amount IS DISTINCT FROM OLD.fp_amount THEN
        RAISE EXCEPTION 'The floor plan of a vehicle is the one its receipt was paid with.'
            USING ERRCODE = 'insufficient_privilege';
    ELSIF NEW.vendor_paid_date IS DISTINCT FROM OLD.vendor_paid_date
          OR nvl(NEW.adv_vendor_payment_id, 0) IS DISTINCT FROM nvl(OLD.adv_vendor_payment_id, 0)
          OR nvl(NEW.manually_billed, 0) IS DISTINCT FROM nvl(OLD.manually_billed, 0) THEN
        -- The vendor's side is settled by the vendor receipts and the payment runs (and undone by
        -- their undo); marking it by hand would keep the vehicle out of the next run.
        RAISE EXCEPTION 'A vehicle is settled with its vendor only by the vendor''s receipts and payment runs.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_paid_state() FROM PUBLIC;
