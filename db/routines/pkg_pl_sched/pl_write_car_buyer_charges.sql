-- after: 0154_vendor_fee_recalculation
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid bigint, iestimated boolean)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    company bigint;
    plan_id bigint;
    auction bigint;
    sale_line bigint;
    c record;
    due timestamp;
    started timestamp;
    stopped timestamp;
    steps numeric;
    amount numeric;
    written integer := 0;
    fuel numeric;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN iestimated THEN 'actBFP_Est_Recalc' ELSE 'actBFP_Recalc' END) THEN
        RAISE EXCEPTION 'You may not recalculate buyer charges.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    SELECT B.company_id INTO company FROM pl_orgbox B WHERE B.id = car.buyer_id;
    IF car.sale_date IS NULL OR company IS NULL THEN
        RAISE EXCEPTION 'Vehicle is not sold yet. Buyer Charges cannot be recalculated as a buyer is unknown!'
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT A.auction_id, A.sale_line_id INTO auction, sale_line
    FROM pl_auction_inventory A WHERE A.inventory_id = car.id ORDER BY A.auction_id = car.auction_id DESC, A.id DESC LIMIT 1;

    DELETE FROM pl_company_charges CC
    WHERE CC.inventory_id = car.id AND CC.pool_id = car.pool_id AND upper(CC.vendor_or_buyer) = 'BUYER'
      AND nvl(CC.was_automatic, 0) > 0 AND nvl(CC.receipt_id, 0) = 0;
    plan_id := pl_vehicle_bfp(car.id);
    -- the tow formula's fuel surcharge per mile is the pool's
    SELECT nvl(P.fuel_surcharge, 0) INTO fuel FROM pl_pool P WHERE P.id = car.pool_id;
    IF plan_id IS NULL THEN
        RETURN 0;
    END IF;
    FOR c IN
        SELECT PC.id, PC.fp_charge_id, upper(btrim(PC.formula_type)) AS formula, PC.event_trigger, PC.chargename,
               PC.charge_comment, nvl(PC.estimated_charge, 0) AS estimated, nvl(PC.show_zero, 0) AS show_zero,
               PC.simple_date1name, PC.simple_date2name, P.groupingname, P.reportingcolumn, P.income_acct, P.cost_acct,
               P.cost_amt
        FROM pl_bfp_charge PC
        LEFT JOIN pl_fp_charge P ON P.id = PC.fp_charge_id
        WHERE PC.bfp_id = plan_id AND nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0
          AND NOT EXISTS (SELECT 1 FROM pl_company_charges L
                          WHERE L.inventory_id = car.id AND L.pool_id = car.pool_id AND upper(L.vendor_or_buyer) = 'BUYER'
                            AND L.vfp_charge_id = PC.id AND nvl(L.receipt_id, 0) <> 0)
        ORDER BY PC.id
    LOOP
        -- A charge without a trigger is due; one whose event has not happened only as an estimate.
        due := CASE WHEN nullif(btrim(c.event_trigger), '') IS NULL THEN sysdate() ELSE pl_bfp_event_date(car, c.event_trigger) END;
        CONTINUE WHEN due IS NULL AND (NOT iestimated OR c.estimated = 0);
        steps := 0;
        IF c.formula = 'STORAGE' THEN
            -- Storage counts days, from the sale unless the charge names its own start.
            started := coalesce(pl_bfp_event_date(car, c.simple_date1name), car.sale_date);
            stopped := coalesce(pl_bfp_event_date(car, c.simple_date2name), sysdate());
            IF stopped > started THEN
                steps := ceil(extract(epoch FROM stopped - started) / 86400);
            END IF;
        END IF;
        amount := round(coalesce(pl_price_charge('BUYER', c.id,
                                                 ROW(nvl(car.bid_paid, 0), car.acv, nvl(car.tow_miles, 0), fuel, steps, car.location_state,
                                                     car.location_county, car.location_zip, car.location_id, sale_line, car.title_code,
                                                     pl_nicb_type_name(car.nicb_type), false)::pl_fee_facts), 0), 2);
        CONTINUE WHEN amount = 0 AND c.show_zero = 0;
        INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, auction_id, sale_line_id, date_time, charge_name, amount,
                                        comments, vfp_id, fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct,
                                        cost_acct, cost_amt, was_automatic, pool_id, vendor_or_buyer)
        VALUES (company, car.buyer_id, car.id, auction, sale_line, trunc(sysdate()), nvl(c.chargename, 'Buyer Fee'), amount,
                substr(c.charge_comment, 1, 50), plan_id, c.fp_charge_id, c.id, c.groupingname, c.reportingcolumn, c.income_acct,
                c.cost_acct, c.cost_amt, 1, car.pool_id, 'BUYER');
        written := written + 1;
    END LOOP;
    RETURN written;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid bigint, iestimated boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid bigint, iestimated boolean) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid bigint, iestimated boolean) TO zelto_user;
