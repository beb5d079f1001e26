-- after: 0001_base
-- ---- The paid state of a sold vehicle
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_paid_state()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_paid_state() FROM PUBLIC;
