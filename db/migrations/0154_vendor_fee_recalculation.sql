-- The vendor fees of one vehicle, priced again from its fee plan: every charge of the plan whose
-- event has happened to the vehicle, and every "Estimated" one whose event has not, is written as
-- a pool charge (type 6) of the vehicle. The rows the recalculation wrote carry the plan charge
-- that priced them, so a second run replaces them instead of adding to them; charges entered by
-- hand and performance charges written at a sale's closing are left alone. The choice of the
-- plan and the pricing are the fee functions' (pl_vehicle_vfp, pl_price_charge).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_inventory_charges ADD COLUMN IF NOT EXISTS vfp_charge_id integer;

-- When a vehicle met an event of the vendor plans' trigger, storage start and stop lists
-- (upper case); null when it has not (yet), or for an event no vehicle date records.
CREATE FUNCTION pl_vfp_event_date(I pl_inventory, ievent text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE upper(btrim(ievent))
        WHEN 'CALLED IN' THEN I.call_date
        WHEN 'PICKED UP' THEN I.pickup_date
        WHEN 'ORIGINAL TITLE IN' THEN I.title_vendor_received_date
        WHEN 'ORIGINAL TITLE OUT' THEN I.title_state_sent_date
        WHEN 'FINAL TITLE IN' THEN I.title_state_received_date
        WHEN 'FINAL TITLE APPROVED' THEN I.final_title_approved_date
        WHEN 'READY FOR SALE' THEN I.date_marked_readyforsale
        WHEN 'AUCTION ENTERED' THEN I.auction_date
        WHEN 'SOLD' THEN I.sale_date
        WHEN 'DELIVERY REQUEST' THEN I.delivery_request_date
        WHEN 'OFF LOT' THEN I.offlot_date
        END
$$;

-- The length of a vendor storage step in seconds; an empty or unknown step is a day.
CREATE FUNCTION pl_vfp_storage_step_seconds(istep text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE lower(split_part(btrim(nvl(istep, '')), ' ', 1))
        WHEN 'year' THEN 365 * 86400
        WHEN 'month' THEN 30 * 86400
        WHEN 'week' THEN 7 * 86400
        WHEN 'hour' THEN 3600
        WHEN 'minute' THEN 60
        WHEN 'second' THEN 1
        ELSE 86400 END::numeric
$$;

CREATE SCHEMA IF NOT EXISTS pkg_pl_sched;
GRANT USAGE ON SCHEMA pkg_pl_sched TO zelto_user, zelto_admin;

-- Recalculates the vendor fees of a vehicle of the session's pool and returns the number of
-- charges written. The session's own rights apply (the pool policies hide another pool's
-- vehicle, which is refused). A vehicle whose vendor is billed keeps the charges its invoice
-- shows: nothing changes and 0 is returned. A vehicle without a plan loses the fees an earlier
-- run wrote.
CREATE FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    plan_id integer;
    sale_line integer;
    c record;
    due timestamp;
    started timestamp;
    stopped timestamp;
    steps numeric;
    amount numeric;
    written integer := 0;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RETURN 0;
    END IF;
    DELETE FROM pl_inventory_charges WHERE inventory_id = car.id AND vfp_charge_id IS NOT NULL AND closed_id IS NULL;
    plan_id := coalesce(car.vfp_id, pl_vehicle_vfp(car.id));
    IF plan_id IS NULL THEN
        RETURN 0;
    END IF;
    SELECT A.sale_line_id INTO sale_line FROM pl_auction_inventory A WHERE A.inventory_id = car.id ORDER BY A.id DESC LIMIT 1;
    FOR c IN
        SELECT PC.id, upper(btrim(PC.formula_type)) AS formula, PC.event_trigger, PC.chargename,
               nvl(PC.estimated_charge, 0) AS estimated, nvl(PC.show_zero, 0) AS show_zero, PC.simple_date1name,
               PC.simple_date2name, PC.simple_storage_step, nvl(PC.simple_exemptifprepaid, 0) AS exempt_if_prepaid
        FROM pl_vfp_charge PC
        WHERE PC.vfp_id = plan_id AND nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0
          -- performance charges are written when a sale line or an auction closes
          AND upper(btrim(nvl(PC.event_trigger, ''))) NOT IN ('CLOSE SALE LINE', 'CLOSE AUCTION')
        ORDER BY PC.id
    LOOP
        -- A charge without a trigger is always due; one whose event has not happened only
        -- when it may be estimated.
        due := CASE WHEN nullif(btrim(c.event_trigger), '') IS NULL THEN sysdate() ELSE pl_vfp_event_date(car, c.event_trigger) END;
        CONTINUE WHEN due IS NULL AND c.estimated = 0;
        steps := 0;
        IF c.formula = 'STORAGE' THEN
            started := pl_vfp_event_date(car, c.simple_date1name);
            stopped := coalesce(pl_vfp_event_date(car, c.simple_date2name), sysdate());
            IF started IS NOT NULL AND stopped > started THEN
                steps := extract(epoch FROM stopped - started) / pl_vfp_storage_step_seconds(c.simple_storage_step);
            END IF;
            IF c.exempt_if_prepaid = 1 AND nvl(car.dovrel_adv_prepaids, 0) > 0 THEN
                steps := 0;
            END IF;
        END IF;
        amount := pl_price_charge('VENDOR', c.id,
                                  ROW(nvl(car.bid_amt, 0), car.acv, nvl(car.tow_miles, 0), 0, steps, car.location_state,
                                      car.location_county, car.location_zip, car.location_id, sale_line, car.title_code,
                                      pl_nicb_type_name(car.nicb_type), false)::pl_fee_facts);
        amount := round(coalesce(amount, 0), 2);
        CONTINUE WHEN amount = 0 AND c.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, vfp_charge_id)
        VALUES (car.id, 6, nvl(c.chargename, 'Vendor Fee'), amount, c.id);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(integer) TO zelto_user, zelto_admin;
