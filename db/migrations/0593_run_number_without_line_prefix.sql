-- A sale line need not have a prefix; the run number of a vehicle placed on such a line is then
-- its position alone ("007"). The prefix was joined with ||, which made the whole run number
-- empty, so the vehicle stood on the line without a run number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_auction_inventory_run_number() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF NEW.seq_order BETWEEN 1 AND 999 AND NEW.sale_line_id IS NOT NULL THEN
        SELECT coalesce(sl.sale_line_prefix, '') || lpad(NEW.seq_order::text, 3, '0') INTO NEW.run_number
        FROM pl_sale_line sl WHERE sl.id = NEW.sale_line_id;
    END IF;
    RETURN NEW;
END
$$;
