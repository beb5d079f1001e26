-- Transferring an assignment moved any vehicle of the pool to another pool of its vendors, and
-- reopened it there: a sold, paid, charged or billed vehicle took its sale, charges and payments
-- into the other pool's books (its charges hang on the vehicle), while the payments, receipts and
-- accounting rows that name it stayed in the first pool's, naming a vehicle it no longer has; a
-- closed vehicle was opened again. A vehicle now moves between pools only while nothing settled
-- hangs on it: it is open, unsold, unpaid, unbilled, without charges or payments, on no sale line
-- and in no accounting period. The refusal says what holds it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Why the vehicle may not leave its pool, or null when nothing settled hangs on it. Read with the
-- owner's rights: what names the vehicle in any pool counts.
CREATE FUNCTION pl_vehicle_move_refusal(iinventory_id integer) RETURNS text
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
REVOKE ALL ON FUNCTION pl_vehicle_move_refusal(integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION pl_transfer_assignment(iinventoryid integer, ipoolid integer, OUT octrlnum bigint)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    source_pool integer := quendrix.session_pool_id();
    domain integer;
    held text;
BEGIN
    IF source_pool IS NULL OR NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may transfer an assignment to another auction.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT p.vendor_domain_id INTO domain FROM quendrix.pl_pool p WHERE p.id = source_pool;
    IF ipoolid IS NULL OR ipoolid = source_pool OR domain IS NULL
       OR NOT EXISTS (SELECT 1 FROM quendrix.pl_pool p WHERE p.id = ipoolid AND p.vendor_domain_id = domain) THEN
        RAISE EXCEPTION 'The assignment can be transferred only to another auction of the same vendors.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM quendrix.pl_inventory i WHERE i.id = iinventoryid AND i.pool_id = source_pool FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The assignment is not one of this auction.' USING ERRCODE = 'no_data_found';
    END IF;
    held := quendrix.pl_vehicle_move_refusal(iinventoryid);
    IF held IS NOT NULL THEN
        RAISE EXCEPTION 'The assignment cannot be transferred to another auction: %.', held;
    END IF;
    LOOP
        UPDATE quendrix.pl_pool p SET ctrl_num = p.ctrl_num + 1 WHERE p.id = ipoolid RETURNING p.ctrl_num INTO octrlnum;
        EXIT WHEN NOT EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.pool_id = ipoolid AND i.ctrl_num = octrlnum);
    END LOOP;
    UPDATE quendrix.pl_inventory
    SET pool_id = ipoolid, needs_attention = 1, action_pending = 1, ctrl_num = octrlnum
    WHERE id = iinventoryid;
END
$$;
