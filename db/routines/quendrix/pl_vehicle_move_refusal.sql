-- after: 0001_base
-- Why the vehicle may not leave its pool, or null when nothing settled hangs on it. Read with the
-- owner's rights: what names the vehicle in any pool counts.
CREATE OR REPLACE FUNCTION quendrix.pl_vehicle_move_refusal(iinventory_id bigint)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN nvl(i.action_pending, 0) = 0 OR i.closed_date IS NOT NULL THEN 'it is closed'
        WHEN i.sale_date IS NOT NULL OR nvl(i.buyer_id, 0) > 0 OR nvl(i.bid_paid, 0) <> 0 OR nvl(i.qsale_amount, 0) <> 0
             OR EXISTS (SELECT 1 FROM pl_sale_pass s WHERE s.inventory_id = i.id) THEN 'it is sold'
        WHEN i.paid_date IS NOT NULL OR i.vendor_paid_date IS NOT NULL OR i.dpv_paid_date IS NOT NULL
             OR i.fp_paid_date IS NOT NULL OR nvl(i.receipt_id, 0) > 0 OR nvl(i.adv_vendor_payment_id, 0) > 0
             OR EXISTS (SELECT 1 FROM pl_buyer_payment p WHERE p.inventory_id = i.id)
             OR EXISTS (SELECT 1 FROM pl_vendor_payment p WHERE p.inventory_id = i.id) THEN 'it is paid'
        WHEN i.vendor_billed_date IS NOT NULL OR nvl(i.manually_billed, 0) <> 0 THEN 'it is billed'
        WHEN EXISTS (SELECT 1 FROM pl_inventory_charges c WHERE c.inventory_id = i.id)
             OR EXISTS (SELECT 1 FROM pl_inventory_internal c WHERE c.inventory_id = i.id)
             OR EXISTS (SELECT 1 FROM pl_company_charges c WHERE c.inventory_id = i.id)
             OR EXISTS (SELECT 1 FROM pl_tow_call_details d WHERE d.inventory_id = i.id) THEN 'it is charged'
        WHEN EXISTS (SELECT 1 FROM pl_auction_inventory a WHERE a.inventory_id = i.id) THEN 'it is on a sale line'
        WHEN EXISTS (SELECT 1 FROM pl_accounting a WHERE a.inventory_id = i.id) THEN 'it is in an accounting period'
    END
    FROM pl_inventory i
    WHERE i.id = iinventory_id
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vehicle_move_refusal(iinventory_id bigint) FROM PUBLIC;
