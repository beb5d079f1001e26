-- after: 0001_base
-- Closing an unbalanced vehicle stays the administrator tier's decision, now on the balance as
-- it stands. A vehicle a clerk inserts closed is judged the same way: with no money rows yet,
-- its balance is its sale price (none once its vendor is paid, which an insert cannot be).
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_close_balanced()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF TG_OP = 'INSERT' THEN
        IF quendrix.session_is_clerk() AND NEW.vendor_paid_date IS NULL AND nvl(NEW.bid_paid, 0) <> 0 THEN
            RAISE EXCEPTION 'You CANNOT Close this UnBalanced Vehicle (Stock # %)!', NEW.ctrl_num
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF quendrix.session_is_clerk() AND quendrix.pl_get_fin_result_current(OLD.id) <> 0
       AND NOT (nvl(NEW.never_pickedup, 0) <> 0 AND nvl(OLD.never_pickedup, 0) = 0 AND NEW.pickup_date IS NULL) THEN
        RAISE EXCEPTION 'You CANNOT Close this UnBalanced Vehicle (Stock # %)!', NEW.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_close_balanced() FROM PUBLIC;
