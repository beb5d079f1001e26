-- after: 0001_base
-- Takes back what one closing wrote (the auction's when isale_line_id is null), but not from a
-- vehicle whose vendor is billed: its invoice shows those charges already.
CREATE OR REPLACE FUNCTION quendrix.pl_remove_performance_charges(iauction_id bigint, isale_line_id bigint)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    removed integer;
BEGIN
    DELETE FROM pl_inventory_charges X
    USING pl_inventory I
    WHERE I.id = X.inventory_id AND X.closed_id = iauction_id
      AND X.closed_sale_line_id IS NOT DISTINCT FROM isale_line_id AND I.vendor_billed_date IS NULL;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_remove_performance_charges(iauction_id bigint, isale_line_id bigint) FROM PUBLIC;
