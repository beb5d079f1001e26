-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.copart_xml_in_pool()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NEW.pool_id IS NULL THEN
        IF NEW.lot_stage >= 0 THEN
            SELECT min(i.pool_id) INTO NEW.pool_id FROM pl_inventory i WHERE i.alt_stock_num = NEW.carid;
        ELSIF NEW.carid ~ '^[0-9]{1,9}$' THEN
            SELECT i.pool_id INTO NEW.pool_id FROM pl_inventory i WHERE i.id = NEW.carid::integer;
        END IF;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.copart_xml_in_pool() FROM PUBLIC;
