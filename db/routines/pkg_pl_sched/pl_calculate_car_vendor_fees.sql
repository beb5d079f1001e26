-- after: 0154_vendor_fee_recalculation
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    plan_id bigint;
    sale_line bigint;
    prime_run boolean;
    c record;
    due timestamp;
    started timestamp;
    stopped timestamp;
    steps numeric;
    amount numeric;
    written integer := 0;
    fuel numeric;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RETURN 0;
    END IF;
    DELETE FROM pl_inventory_charges
    WHERE inventory_id = car.id AND nvl(was_automatic, 0) > 0 AND closed_id IS NULL AND vfp_locked IS NULL;
    plan_id := coalesce(car.vfp_id, pl_vehicle_vfp(car.id));
    -- the tow formula's fuel surcharge per mile is the pool's
    SELECT nvl(P.fuel_surcharge, 0) INTO fuel FROM pl_pool P WHERE P.id = car.pool_id;
    IF plan_id IS NULL THEN
        RETURN 0;
    END IF;
    -- The latest auction entry gives the sale line and the run number: prime, regular, or none.
    SELECT A.sale_line_id, pl_run_is_prime(A.auction_id, A.sale_line_id, A.seq_order) INTO sale_line, prime_run
    FROM pl_auction_inventory A WHERE A.inventory_id = car.id ORDER BY A.id DESC LIMIT 1;
    FOR c IN
        SELECT PC.id, PC.fp_charge_id, upper(btrim(PC.formula_type)) AS formula, PC.event_trigger, PC.chargename,
               nvl(PC.estimated_charge, 0) AS estimated, nvl(PC.show_zero, 0) AS show_zero, PC.simple_date1name,
               PC.simple_date2name, PC.simple_storage_step, nvl(PC.simple_exemptifprepaid, 0) AS exempt_if_prepaid
        FROM pl_vfp_charge PC
        WHERE PC.vfp_id = plan_id AND nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0
          -- performance charges are written when a sale line or an auction closes
          AND upper(btrim(nvl(PC.event_trigger, ''))) NOT IN ('CLOSE SALE LINE', 'CLOSE AUCTION')
          AND NOT EXISTS (SELECT 1 FROM pl_inventory_charges L
                          WHERE L.inventory_id = car.id AND L.vfp_charge_id = PC.id AND L.vfp_locked IS NOT NULL)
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
                                  ROW(nvl(car.bid_amt, 0), car.acv, nvl(car.tow_miles, 0), fuel, steps, car.location_state,
                                      car.location_county, car.location_zip, car.location_id, sale_line, car.title_code,
                                      pl_nicb_type_name(car.nicb_type), prime_run)::pl_fee_facts);
        amount := round(coalesce(amount, 0), 2);
        CONTINUE WHEN amount = 0 AND c.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, vfp_id, fp_charge_id, vfp_charge_id,
                                          was_automatic)
        VALUES (car.id, 6, nvl(c.chargename, 'Vendor Fee'), amount, plan_id, c.fp_charge_id, c.id, 1);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid bigint) TO zelto_user;
