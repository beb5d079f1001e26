-- A sold vehicle's automatic buyer fees (storage, misc., late, gate and load) from its buyer fee
-- plan, and clearing them. Both run with the caller's rights: the vehicle and its sale record are
-- read and written under their pool's row policies, the plans under their buyer domain's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The buyer plan of a sold vehicle: its buyer company's own plan; else the first level that has
-- one: the sale line it was sold in, its yard, the buyer company's type in the pool, the pool;
-- else the buyer domain's default plan. Non-vehicle items take the levels' non-vehicle plans and
-- a default plan for non-vehicle items where there is one.
CREATE FUNCTION pl_vehicle_bfp(iinventory_id integer) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    WITH car AS (
        SELECT I.id, I.pool_id, I.location_id, nvl(I.not_vehicle, 0) <> 0 AS nv, C.bfp_id AS company_plan,
               C.company_type_id, P.buyer_domain_id,
               (SELECT A.sale_line_id FROM pl_auction_inventory A
                WHERE A.inventory_id = I.id AND A.auction_id = I.auction_id ORDER BY A.id DESC LIMIT 1) AS sale_line_id
        FROM pl_inventory I
        JOIN pl_pool P ON P.id = I.pool_id
        LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
        LEFT JOIN pl_company C ON C.id = B.company_id
        WHERE I.id = iinventory_id)
    SELECT L.plan FROM (
        SELECT 0 AS n, car.company_plan AS plan FROM car
        UNION ALL
        SELECT 1, CASE WHEN car.nv THEN S.non_vehicle_bfp_id ELSE S.bfp_id END FROM car JOIN pl_sale_line S ON S.id = car.sale_line_id
        UNION ALL
        SELECT 2, CASE WHEN car.nv THEN Y.non_vehicle_bfp_id ELSE Y.bfp_id END FROM car JOIN pl_location Y ON Y.id = car.location_id
        UNION ALL
        SELECT 3, CASE WHEN car.nv THEN T.non_vehicle_bfp_id ELSE T.bfp_id END
        FROM car JOIN pl_company_type_fp T ON T.pool_id = car.pool_id AND T.type_id = car.company_type_id
        UNION ALL
        SELECT 4, CASE WHEN car.nv THEN P.non_vehicle_bfp_id ELSE P.bfp_id END FROM car JOIN pl_pool P ON P.id = car.pool_id
        UNION ALL
        SELECT 5 + CASE WHEN (nvl(D.not_vehicle_flag, 0) <> 0) = car.nv THEN 0 ELSE 1 END, D.id
        FROM car JOIN pl_bfp D ON D.buyer_domain_id = car.buyer_domain_id AND D.isdefault = 1) L
    JOIN pl_bfp B ON B.id = L.plan
    ORDER BY L.n, B.id
    LIMIT 1
$$;
REVOKE ALL ON FUNCTION pl_vehicle_bfp(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_vehicle_bfp(integer) TO zelto_user, zelto_admin;

-- The sold, unpaid vehicle of the session's pool, locked; refused otherwise with the reason the
-- desk shows.
CREATE FUNCTION pkg_pl_sched.pl_sold_unpaid_car(iinventoryid integer, inot_sold text, ipaid text) RETURNS pl_inventory
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    ELSIF car.sale_date IS NULL THEN
        RAISE EXCEPTION '%', inot_sold USING ERRCODE = 'check_violation';
    ELSIF car.paid_date IS NOT NULL THEN
        RAISE EXCEPTION '%', ipaid USING ERRCODE = 'check_violation';
    END IF;
    RETURN car;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_sold_unpaid_car(integer, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_sold_unpaid_car(integer, text, text) TO zelto_user, zelto_admin;

-- Writes the automatic fees that amounts names (a null empties one) to the vehicle row and to its
-- sale record in its current auction; the fees it does not name stay.
CREATE FUNCTION pkg_pl_sched.pl_write_car_fees(car pl_inventory, amounts jsonb) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_write_car_fees(pl_inventory, jsonb) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_fees(pl_inventory, jsonb) TO zelto_user, zelto_admin;

-- Recalculates the automatic buyer fees of a sold vehicle that is not paid yet: each fee of its
-- buyer plan, counted from the sale to the fee's end date (off lot or paid) or to today while that
-- date is still open, on the sale amount. A fee the plan does not calculate ("Not Used", or not in
-- the plan) keeps what it holds, so a fee typed by hand survives. The vehicle row and its sale
-- record in its current auction take the same amounts. Returns the number of fees written.
CREATE FUNCTION pkg_pl_sched.pl_calculate_car_fees(iinventoryid integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    plan_id integer;
    fee record;
    ending pg_catalog.date;
    amounts jsonb := '{}';
BEGIN
    car := pkg_pl_sched.pl_sold_unpaid_car(iinventoryid, 'Vehicle is not sold yet. Buyer Fees cannot be recalculated as a buyer is unknown!',
                                           'Vehicle is paid by the buyer: it is too late to change car buyer fees. Buyer Fees cannot be recalculated!');
    plan_id := pl_vehicle_bfp(car.id);
    FOR fee IN
        SELECT F.id, F.date_end,
               CASE F.fee_name WHEN 'Storage Fee' THEN 'storage_fee' WHEN 'Late Fee' THEN 'late_fee' WHEN 'Misc Fee' THEN 'misc_fee'
                               WHEN 'Gate Fee' THEN 'gate_fee' WHEN 'Load Fee' THEN 'load_fee' END AS col
        FROM pl_bfp_fee F
        WHERE F.bfp_id = plan_id AND nvl(F.not_calculated, 0) = 0
          AND F.fee_name IN ('Storage Fee', 'Late Fee', 'Misc Fee', 'Gate Fee', 'Load Fee')
        ORDER BY F.id
    LOOP
        ending := CASE WHEN fee.date_end = 'Buyer Paid Date' THEN car.paid_date ELSE car.offlot_date END;
        -- Two fees of one name in a plan add up.
        amounts := amounts || jsonb_build_object(fee.col, coalesce((amounts ->> fee.col)::numeric, 0)
            + pl_bfp_fee_amount(fee.id, car.sale_date::pg_catalog.date, coalesce(ending, sysdate()::pg_catalog.date), nvl(car.bid_paid, 0)));
    END LOOP;
    IF amounts = '{}' THEN
        RETURN 0;
    END IF;
    PERFORM pkg_pl_sched.pl_write_car_fees(car, amounts);
    RETURN (SELECT count(*) FROM jsonb_object_keys(amounts));
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_fees(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_fees(integer) TO zelto_user, zelto_admin;

-- Clears the automatic buyer fees of a sold vehicle that is not paid yet, on the vehicle row and
-- its sale record in its current auction; for privileged users.
CREATE FUNCTION pkg_pl_sched.pl_clear_car_fees(iinventoryid integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    IF NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may clear buyer fees.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    car := pkg_pl_sched.pl_sold_unpaid_car(iinventoryid, 'Vehicle is not sold. Buyer Fees cannot be cleared!',
                                           'Vehicle is moved off lot and paid by the buyer. Buyer Fees cannot be cleared!');
    PERFORM pkg_pl_sched.pl_write_car_fees(car, '{"storage_fee": null, "late_fee": null, "misc_fee": null, "gate_fee": null, "load_fee": null}');
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_clear_car_fees(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_clear_car_fees(integer) TO zelto_user, zelto_admin;
