-- after: 0002_users_and_roles
-- Moves an item of a tow call into the inventory of the call's pool: a pending vehicle made from
-- the item, with the pool's next stock number and the item's payee office as its office; the
-- item is linked to it, and the item's unpaid charges become the vehicle's advance (towing)
-- charges, marked paid as "Moved To Inventory". All in one transaction; an item already moved
-- answers its vehicle. Runs as the session, so the row policies keep it to the session's calls.
CREATE OR REPLACE FUNCTION quendrix.pl_towcall_to_inventory(itow_call_detail_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    item record;
    stock bigint;
    vehicle bigint;
BEGIN
    SELECT D.*, C.pool_id AS call_pool INTO item
    FROM pl_tow_call_details D JOIN pl_tow_call C ON C.id = D.tow_call_id
    WHERE D.id = itow_call_detail_id
    FOR UPDATE OF D;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No such tow call item';
    END IF;
    IF nvl(item.inventory_id, 0) > 0 THEN
        RETURN item.inventory_id;
    END IF;
    stock := pl_get_next_ctrl_num(item.call_pool);
    INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, year, make, model, color, vin, license_plate_num, claim_num,
                              police_report_num, filing_id, pickup_date)
    VALUES (item.call_pool, stock, 1, item.year, item.make, item.model, item.color, upper(item.vin), item.license_plate_num,
            left(item.owner_claim_num, 30), item.police_report_num,
            (SELECT O.id FROM pl_orgbox O WHERE O.id = item.invoice_orgbox_id), item.intow_date)
    RETURNING id INTO vehicle;
    UPDATE pl_tow_call_details SET inventory_id = vehicle WHERE id = item.id;
    INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
    SELECT vehicle, 5, left(coalesce(nullif(trim(G.charge_name), ''), 'Towing'), 100), G.amount, coalesce(G.the_date, sysdate())
    FROM pl_tow_call_charges G
    WHERE G.tow_call_detail_id = item.id AND nvl(G.paid, 0) = 0 AND nvl(G.amount, 0) <> 0
    ORDER BY G.id;
    UPDATE pl_tow_call_charges
       SET paid = 1, payment_type = 'Moved To Inventory', paid_date = sysdate(), paid_notes = 'Stock # ' || stock
     WHERE tow_call_detail_id = item.id AND nvl(paid, 0) = 0 AND nvl(amount, 0) <> 0;
    RETURN vehicle;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_towcall_to_inventory(itow_call_detail_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_towcall_to_inventory(itow_call_detail_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_towcall_to_inventory(itow_call_detail_id bigint) TO zelto_user;
