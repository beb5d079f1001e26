-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_keep_will_call()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NOT pkg_pl_sale.session_connection() THEN
        RETURN NEW;
    END IF;
    IF nvl(OLD.is_sold, 0) <> 1 AND OLD.willcall IN ('Yes', 'Called')
       AND nvl(NEW.willcall, ' ') NOT IN ('Yes', 'Called')
       AND NOT pkg_pl_sale.has_pass(NEW.auction_id, NEW.inventory_id) THEN
        RAISE EXCEPTION 'Stock # % is on will call: its will call ends with a sale, a decline or a cleared bid, not by emptying it.',
            coalesce((SELECT i.ctrl_num::text FROM pl_inventory i WHERE i.id = OLD.inventory_id), OLD.inventory_id::text)
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_keep_will_call() FROM PUBLIC;
