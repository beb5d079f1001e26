-- after: 0001_base
-- The row keeps the type while vehicles name it, whatever statement changes it.
CREATE OR REPLACE FUNCTION quendrix.pl_orgbox_keep_type()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    vehicles bigint;
BEGIN
    IF OLD.type = 1 THEN
        SELECT count(*) INTO vehicles FROM pl_inventory WHERE filing_id = OLD.id;
    ELSIF OLD.type = 3 THEN
        SELECT count(*) INTO vehicles FROM pl_inventory WHERE adjuster_id = OLD.id;
    END IF;
    IF coalesce(vehicles, 0) > 0 THEN
        RAISE EXCEPTION 'You cannot change the type of this Entity as there is/are % vehicles for this Entity in Auction Inventory!!!',
            vehicles USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_orgbox_keep_type() FROM PUBLIC;
