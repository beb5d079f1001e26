-- after: 0154_vendor_fee_recalculation
-- Recalculates the automatic buyer fees of a sold vehicle that is not paid yet: each fee of its
-- buyer plan, counted from the sale to the fee's end date (off lot or paid) or to today while that
-- date is still open, on the sale amount. A fee the plan does not calculate ("Not Used", or not in
-- the plan) keeps what it holds, so a fee typed by hand survives. The vehicle row and its sale
-- record in its current auction take the same amounts. Returns the number of fees written.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_calculate_car_fees(iinventoryid bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    plan_id bigint;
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
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_fees(iinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_fees(iinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_fees(iinventoryid bigint) TO zelto_user;
