-- after: 0001_base
-- A closed vehicle's vendor payment stays closed to a clerk, except for the dates the check
-- registers move (deposited, cleared), which they alone change as the owner, recorded like any
-- change of a closed vehicle's money.
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_guarded()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    closed boolean;
    issued boolean;
    adjusting boolean;
    registering boolean;
BEGIN
    IF quendrix.session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.amount < 0 THEN
        RAISE EXCEPTION 'A vendor payment''s amount cannot be negative: its direction is Incoming or not'
            USING ERRCODE = 'check_violation';
    END IF;
    closed := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
              OR (TG_OP <> 'DELETE' AND quendrix.pl_own_vehicle_is_closed(NEW.inventory_id));
    issued := TG_OP <> 'INSERT' AND nvl(OLD.receipt_id, 0) > 0
              AND (TG_OP = 'DELETE' OR NEW.amount IS DISTINCT FROM OLD.amount OR NEW.incoming IS DISTINCT FROM OLD.incoming
                   OR NEW.type IS DISTINCT FROM OLD.type OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id);
    adjusting := issued AND TG_OP = 'UPDATE' AND quendrix.owner_step_is('adjust resulting check')
                 AND (to_jsonb(NEW) - ARRAY['amount', 'incoming', 'type']) = (to_jsonb(OLD) - ARRAY['amount', 'incoming', 'type']);
    registering := closed AND TG_OP = 'UPDATE'
                   AND ((quendrix.owner_step_is('check register deposit')
                         AND (to_jsonb(NEW) - 'deposited_date') = (to_jsonb(OLD) - 'deposited_date'))
                        OR (quendrix.owner_step_is('check register clear')
                            AND (to_jsonb(NEW) - 'cleared_date') = (to_jsonb(OLD) - 'cleared_date')));
    IF ((closed AND NOT registering) OR (issued AND NOT adjusting)) AND quendrix.session_is_clerk() THEN
        IF closed THEN
            RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RAISE EXCEPTION 'This payment was issued by receipt %: it changes only with its receipt', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF closed OR issued THEN
        PERFORM quendrix.record_money_exception(
            CASE WHEN closed THEN 'CHANGE_CLOSED_VENDORPAYMENT' ELSE 'CHANGE_ISSUED_VENDORPAYMENT' END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.inventory_id ELSE NEW.inventory_id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.description ELSE NEW.description END,
            CASE WHEN TG_OP <> 'INSERT' THEN OLD.amount END,
            CASE WHEN TG_OP <> 'DELETE' THEN NEW.amount END);
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_guarded() FROM PUBLIC;
