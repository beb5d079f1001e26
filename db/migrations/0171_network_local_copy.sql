-- The local copy of a network vehicle: an ordinary vehicle of the destination pool that the
-- destination sells in its own auctions. Only the destination creates, synchronises and
-- deletes it, and copies photo names between the two records.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Brings the description of the local copy in line with the network vehicle (both rows given).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.copy_description(isourceid integer, itargetid integer) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    UPDATE pl_inventory d
    SET year = s.year, make = s.make, model = s.model, color = s.color, vin = s.vin, type = s.type, engine = s.engine,
        trim_level = s.trim_level, mileage_current = s.mileage_current, license_plate_num = s.license_plate_num,
        license_plate_state = s.license_plate_state, claim_num = s.claim_num, claimant = s.claimant, insured = s.insured,
        loss_date = s.loss_date, primary_damage = s.primary_damage, secondary_damage = s.secondary_damage,
        operable = s.operable, keys = s.keys, drivable = s.drivable, option_run_drives = s.option_run_drives,
        acv = s.acv, minimum_bid = s.minimum_bid, title_num = s.title_num, title_code = s.title_code,
        title_state = s.title_state, alt_stock_num = s.alt_stock_num
    FROM pl_inventory s
    WHERE s.id = isourceid AND d.id = itargetid
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.copy_description(integer, integer) FROM PUBLIC;

-- Creates the local copy of a locked network vehicle that has none yet, with the pool's next
-- stock number, and links both ways. ocarid is the copy's id, 0 when none was made.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.create_dovrel_car(icarid integer, OUT ocarid integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    me integer := session_pool_id();
BEGIN
    ocarid := 0;
    IF nvl(car.dovrel_locked, 0) <= 0 OR nvl(car.dovrel_inventory_id, 0) > 0 THEN
        RETURN;
    END IF;
    INSERT INTO pl_inventory (pool_id, ctrl_num, created_date, call_date, dovrel_inventory_id, action_pending, readyforsale,
                              accepted_date, release_date, dispatch_date, pickup_date,
                              picture1, picture2, picture3, picture4, picture5, picture6,
                              picture7, picture8, picture9, picture10, picture11, picture12)
    VALUES (me, ufn_pl_get_next_ctrl_num(me), sysdate(), sysdate(), car.id, 1, 0,
            car.accepted_date, car.release_date, car.dispatch_date, car.pickup_date,
            car.picture1, car.picture2, car.picture3, car.picture4, car.picture5, car.picture6,
            car.picture7, car.picture8, car.picture9, car.picture10, car.picture11, car.picture12)
    RETURNING id INTO ocarid;
    PERFORM pkg_pl_dovrel.copy_description(car.id, ocarid);
    UPDATE pl_inventory SET dovrel_inventory_id = ocarid WHERE id = car.id;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.create_dovrel_car(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.create_dovrel_car(integer) TO zelto_user, zelto_admin;

-- Deletes the local copy and the link. A copy that is sold, in an auction or has money on it
-- stays; oerror says why (empty when it was deleted).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.delete_dovrel_car(icarid integer, OUT oerror varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    copy pl_inventory;
BEGIN
    oerror := NULL;
    SELECT c.* INTO copy FROM pl_inventory c
    WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id FOR UPDATE;
    IF NOT FOUND THEN
        oerror := 'The network vehicle has no local copy.';
        RETURN;
    END IF;
    IF copy.sale_date IS NOT NULL OR nvl(copy.bid_paid, 0) <> 0 THEN
        oerror := 'The local copy is sold.';
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.inventory_id = copy.id) THEN
        oerror := 'The local copy is in an auction.';
    ELSIF EXISTS (SELECT 1 FROM pl_inventory_charges ch WHERE ch.inventory_id = copy.id)
          OR EXISTS (SELECT 1 FROM pl_vendor_payment vp WHERE vp.inventory_id = copy.id) THEN
        oerror := 'The local copy has charges or payments.';
    END IF;
    IF oerror IS NOT NULL THEN
        RETURN;
    END IF;
    UPDATE pl_inventory SET dovrel_inventory_id = NULL WHERE id = car.id;
    BEGIN
        DELETE FROM pl_inventory WHERE id = copy.id;
    EXCEPTION WHEN foreign_key_violation THEN
        -- Something else still points at the copy: it stays, and so does the link.
        UPDATE pl_inventory SET dovrel_inventory_id = copy.id WHERE id = car.id;
        oerror := 'The local copy is still in use: ' || SQLERRM;
    END;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.delete_dovrel_car(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.delete_dovrel_car(integer) TO zelto_user, zelto_admin;

-- Brings the local copy in line with the network vehicle and marks both ready for sale.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.sync_dovrel_car(icarid integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_inventory c WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id) THEN
        RAISE EXCEPTION 'The network vehicle has no local copy.' USING ERRCODE = 'no_data_found';
    END IF;
    PERFORM pkg_pl_dovrel.copy_description(car.id, car.dovrel_inventory_id);
    UPDATE pl_inventory
    SET readyforsale = 1, date_marked_readyforsale = coalesce(date_marked_readyforsale, sysdate()::timestamp)
    WHERE id IN (car.id, car.dovrel_inventory_id);
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.sync_dovrel_car(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.sync_dovrel_car(integer) TO zelto_user, zelto_admin;

-- Copies the twelve photo names of one record to the other, empty ones included: itolocal 1
-- from the network vehicle to its local copy, 0 back.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.copy_photo_names(icarid integer, itolocal integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    source_id integer;
    target_id integer;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_inventory c WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id) THEN
        RAISE EXCEPTION 'The network vehicle has no local copy.' USING ERRCODE = 'no_data_found';
    END IF;
    source_id := CASE WHEN itolocal = 1 THEN car.id ELSE car.dovrel_inventory_id END;
    target_id := CASE WHEN itolocal = 1 THEN car.dovrel_inventory_id ELSE car.id END;
    UPDATE pl_inventory d
    SET picture1 = s.picture1, picture2 = s.picture2, picture3 = s.picture3, picture4 = s.picture4,
        picture5 = s.picture5, picture6 = s.picture6, picture7 = s.picture7, picture8 = s.picture8,
        picture9 = s.picture9, picture10 = s.picture10, picture11 = s.picture11, picture12 = s.picture12
    FROM pl_inventory s
    WHERE s.id = source_id AND d.id = target_id;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.copy_photo_names(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.copy_photo_names(integer, integer) TO zelto_user, zelto_admin;
