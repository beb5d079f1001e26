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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_paid_state() FROM PUBLIC;
