-- after: 1210_inserts_start_without_money
-- A vehicle that anything settled names stays: closed, sold, paid, billed, with money rows (its
-- charges, payments, tows, A/R charges), on a sale line or in the journal. Its delete would take
-- its charges with it by cascade and leave its journal rows without their vehicle, so neither a
-- session nor a routine on a session's behalf deletes it; the reasons are those that keep a
-- vehicle in its pool (pl_vehicle_move_refusal), read with the owner's rights so that rows of
-- every pool count. Backends that are no session (the operator's) are not judged.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_delete_guard()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    held text;
BEGIN
    IF quendrix.session_pool_id() IS NULL AND current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN OLD;
    END IF;
    held := quendrix.pl_vehicle_move_refusal(OLD.id);
    IF held IS NOT NULL THEN
        RAISE EXCEPTION 'Stock # % cannot be deleted: %.', OLD.ctrl_num, held USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN OLD;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_delete_guard() FROM PUBLIC;
