-- after: 0002_users_and_roles
-- Takes the DPV step of a vehicle back (the first step or its second step given): the second
-- step goes while nothing was sold, charged or paid on it, and the first step is ready to pay
-- again. Administrators only. The answer says what happened.
CREATE OR REPLACE FUNCTION quendrix.pl_undpv_inventory(iinventoryid bigint, OUT omsg character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    first_id bigint;
    second pl_inventory%ROWTYPE;
BEGIN
    IF NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may Un-DPV a vehicle' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT * INTO car FROM pl_inventory i WHERE i.id = iinventoryid AND i.pool_id = session_pool_id();
    IF NOT FOUND THEN
        omsg := 'The vehicle was not found.';
        RETURN;
    END IF;
    first_id := CASE WHEN car.dpv_original_id IS NOT NULL THEN car.dpv_original_id ELSE car.id END;
    SELECT * INTO second FROM pl_inventory i
    WHERE i.pool_id = car.pool_id AND i.dpv_original_id = first_id
      AND i.id = (SELECT f.dpv_new_id FROM pl_inventory f WHERE f.id = first_id)
    FOR UPDATE;
    IF NOT FOUND THEN
        omsg := format('Stock # %s is not a DPV vehicle.', car.ctrl_num);
        RETURN;
    END IF;
    IF second.sale_date IS NOT NULL OR nvl(second.auction_id, 0) <> 0
       OR EXISTS (SELECT 1 FROM pl_inventory_charges c WHERE c.inventory_id = second.id)
       OR EXISTS (SELECT 1 FROM pl_vendor_payment v WHERE v.inventory_id = second.id) THEN
        omsg := format('Stock # %s is in a sale or has charges or payments: it cannot be Un-DPV''ed.', second.ctrl_num);
        RETURN;
    END IF;
    UPDATE pl_inventory SET dpv_new_id = NULL, dpv_paid_date = NULL, dpv_ready_to_pay = 1 WHERE id = first_id;
    BEGIN
        DELETE FROM pl_inventory WHERE id = second.id;
    EXCEPTION WHEN foreign_key_violation THEN
        RAISE EXCEPTION 'Stock # % has records of its own and cannot be removed', second.ctrl_num;
    END;
    omsg := format('Stock # %s was removed; Stock # %s is ready to pay again.', second.ctrl_num,
                   (SELECT f.ctrl_num FROM pl_inventory f WHERE f.id = first_id));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_undpv_inventory(iinventoryid bigint, OUT omsg character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_undpv_inventory(iinventoryid bigint, OUT omsg character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_undpv_inventory(iinventoryid bigint, OUT omsg character varying) TO zelto_user;
