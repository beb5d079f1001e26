-- after: 0154_vendor_fee_recalculation
-- Writes the automatic fees that amounts names (a null empties one) to the vehicle row and to its
-- sale record in its current auction; the fees it does not name stay.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_write_car_fees(car pl_inventory, amounts jsonb)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    UPDATE pl_inventory
    SET storage_fee = CASE WHEN amounts ? 'storage_fee' THEN (amounts ->> 'storage_fee')::numeric ELSE storage_fee END,
        late_fee = CASE WHEN amounts ? 'late_fee' THEN (amounts ->> 'late_fee')::numeric ELSE late_fee END,
        misc_fee = CASE WHEN amounts ? 'misc_fee' THEN (amounts ->> 'misc_fee')::numeric ELSE misc_fee END,
        gate_fee = CASE WHEN amounts ? 'gate_fee' THEN (amounts ->> 'gate_fee')::numeric ELSE gate_fee END,
        load_fee = CASE WHEN amounts ? 'load_fee' THEN (amounts ->> 'load_fee')::numeric ELSE load_fee END
    WHERE id = car.id;
    UPDATE pl_auction_inventory
    SET storage_fee = CASE WHEN amounts ? 'storage_fee' THEN (amounts ->> 'storage_fee')::numeric ELSE storage_fee END,
        late_fee = CASE WHEN amounts ? 'late_fee' THEN (amounts ->> 'late_fee')::numeric ELSE late_fee END,
        misc_fee = CASE WHEN amounts ? 'misc_fee' THEN (amounts ->> 'misc_fee')::numeric ELSE misc_fee END,
        gate_fee = CASE WHEN amounts ? 'gate_fee' THEN (amounts ->> 'gate_fee')::numeric ELSE gate_fee END,
        load_fee = CASE WHEN amounts ? 'load_fee' THEN (amounts ->> 'load_fee')::numeric ELSE load_fee END
    WHERE inventory_id = car.id AND auction_id = car.auction_id;
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_write_car_fees(car pl_inventory, amounts jsonb) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_fees(car pl_inventory, amounts jsonb) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_fees(car pl_inventory, amounts jsonb) TO zelto_user;
