-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_run_number()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
BEGIN
    IF NEW.seq_order BETWEEN 1 AND 999 AND NEW.sale_line_id IS NOT NULL THEN
        SELECT coalesce(sl.sale_line_prefix, '') || lpad(NEW.seq_order::text, 3, '0') INTO NEW.run_number
        FROM pl_sale_line sl WHERE sl.id = NEW.sale_line_id;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_run_number() FROM PUBLIC;
