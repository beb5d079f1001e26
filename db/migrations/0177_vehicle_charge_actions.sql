-- What the vehicle charges window works with beyond one charge at a time: the charges' fee-plan
-- and accounting columns, the list of charges a vehicle may be given by hand or by default, the
-- lock that keeps a plan charge as a user set it, the recalculation that chooses the vehicle's
-- plan again, and the move of a vehicle's charges to its vendor company's A/R.
--
-- A charge the fee calculation wrote carries was_automatic 1 (and the plan charge that priced it
-- in vfp_charge_id); the recalculations replace those rows only, and of them only the unlocked
-- ones. Charges added by hand may name a plan charge too (copied from the charge list), so the
-- plan charge alone does not mark a row as the calculation's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_inventory_charges
    ADD COLUMN IF NOT EXISTS comments varchar(50),
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS fp_charge_id integer,
    ADD COLUMN IF NOT EXISTS groupingname varchar(100),
    ADD COLUMN IF NOT EXISTS reportingcolumn integer,
    ADD COLUMN IF NOT EXISTS income_acct varchar(30),
    ADD COLUMN IF NOT EXISTS cost_acct varchar(30),
    ADD COLUMN IF NOT EXISTS cost_amt numeric(12, 2),
    ADD COLUMN IF NOT EXISTS was_automatic integer,
    ADD COLUMN IF NOT EXISTS vfp_locked integer;
-- Until now only the fee calculation wrote a plan charge's id.
UPDATE pl_inventory_charges SET was_automatic = 1 WHERE vfp_charge_id IS NOT NULL AND closed_id IS NULL;

-- The charges a vehicle may be given by hand: the vendor domain's charge catalogue (vfp_id 0,
-- valid under every plan, advance charges; auto > 0 marks the defaults) and the charges of each
-- plan (pool charges, as the fee calculation writes them). Blocked and not-allowed plan charges
-- are left out.
CREATE VIEW v_pl_manual_charges WITH (security_invoker = true) AS
SELECT F.vendor_domain_id, 0 AS vfp_id, C.id AS fp_charge_id, NULL::integer AS vfp_charge_id, 5 AS charge_type,
       C.chargename AS charge_name, C.groupingname AS grouping_name, C.chargeamt AS charge_amount,
       C.reportingcolumn AS reporting_column, C.income_acct, C.cost_acct, C.cost_amt AS cost_amount,
       nvl(C.olddefaultfeeflag, 0) AS auto, NULL::varchar(50) AS comments
FROM pl_fp_charge C
JOIN pl_fp F ON F.id = C.fp_id
UNION ALL
SELECT CASE WHEN V.vendor_id < 0 THEN -V.vendor_id ELSE CO.domain_id END, V.id, PC.fp_charge_id, PC.id, 6,
       PC.chargename, P.groupingname, PC.chargeamt, P.reportingcolumn, P.income_acct, P.cost_acct, P.cost_amt, 0,
       PC.charge_comment::varchar(50)
FROM pl_vfp_charge PC
JOIN pl_vfp V ON V.id = PC.vfp_id
LEFT JOIN pl_company CO ON CO.id = V.vendor_id
LEFT JOIN pl_fp_charge P ON P.id = PC.fp_charge_id
WHERE nvl(PC.not_allowed_flag, 0) = 0 AND nvl(PC.blocked_flag, 0) = 0;
GRANT SELECT ON v_pl_manual_charges TO zelto_user, zelto_admin;

-- As before, and: the rows written are marked as the calculation's (with their plan and parent
-- charge), and a locked charge stays as it is, its plan charge not written again beside it.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_calculate_car_vendor_fees(iinventoryid integer) RETURNS integer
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
    DELETE FROM pl_inventory_charges
    WHERE inventory_id = car.id AND nvl(was_automatic, 0) > 0 AND closed_id IS NULL AND vfp_locked IS NULL;
    plan_id := coalesce(car.vfp_id, pl_vehicle_vfp(car.id));
    IF plan_id IS NULL THEN
        RETURN 0;
    END IF;
    SELECT A.sale_line_id INTO sale_line FROM pl_auction_inventory A WHERE A.inventory_id = car.id ORDER BY A.id DESC LIMIT 1;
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
                                  ROW(nvl(car.bid_amt, 0), car.acv, nvl(car.tow_miles, 0), 0, steps, car.location_state,
                                      car.location_county, car.location_zip, car.location_id, sale_line, car.title_code,
                                      pl_nicb_type_name(car.nicb_type), false)::pl_fee_facts);
        amount := round(coalesce(amount, 0), 2);
        CONTINUE WHEN amount = 0 AND c.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, vfp_id, fp_charge_id, vfp_charge_id,
                                          was_automatic)
        VALUES (car.id, 6, nvl(c.chargename, 'Vendor Fee'), amount, plan_id, c.fp_charge_id, c.id, 1);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$$;

CREATE SCHEMA IF NOT EXISTS pkg_pl_vfp;
GRANT USAGE ON SCHEMA pkg_pl_vfp TO zelto_user, zelto_admin;

-- Chooses the plan of a vehicle of the session's pool again (unless a user set it by hand) and
-- recalculates the charges the plan made; returns the number of charges written. The session's
-- own rights apply: another pool's vehicle is not found. A vehicle whose vendor is billed keeps
-- its plan and charges, and the caller is told so.
CREATE FUNCTION pkg_pl_vfp.recalc_vfp(iid integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RAISE EXCEPTION 'The vendor of vehicle % is billed: its charges are not recalculated.', coalesce(car.ctrl_num::text, car.id::text)
            USING ERRCODE = 'check_violation';
    END IF;
    IF nvl(car.vfp_id_manually_set, 0) = 0 THEN
        UPDATE pl_inventory SET vfp_id = pl_vehicle_vfp(car.id) WHERE id = car.id;
    END IF;
    RETURN pkg_pl_sched.pl_calculate_car_vendor_fees(car.id);
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_vfp.recalc_vfp(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_vfp.recalc_vfp(integer) TO zelto_user, zelto_admin;

-- Moves every charge of a vehicle of the session's pool to the A/R of its vendor company (the
-- company of the vehicle's office); returns the number moved. A billed vehicle's invoice may
-- already show its charges: it is refused, as is a vehicle without a vendor office.
CREATE FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(iinventory_id integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    vendor integer;
    moved integer;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventory_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RAISE EXCEPTION 'This Car Has Vendor Billed Date Set. You Cannot Move ALL These Charges To Vendor Company A/R.'
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT O.company_id INTO vendor FROM pl_orgbox O WHERE O.id = car.filing_id;
    IF vendor IS NULL THEN
        RAISE EXCEPTION 'The vehicle has no vendor office: its charges have no company A/R to go to.'
            USING ERRCODE = 'check_violation';
    END IF;
    WITH gone AS (
        DELETE FROM pl_inventory_charges C WHERE C.inventory_id = car.id RETURNING C.*
    )
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, date_time, charge_name, amount, comments, vfp_id,
                                    fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
                                    was_automatic, pool_id, vendor_or_buyer, moved_from_inventory, moved_inventory_charge_id,
                                    closed_id, moved_closed_sale_line_id)
    SELECT vendor, car.filing_id, car.id, trunc(G.charge_date), G.charge_name, G.amount, G.comments, G.vfp_id, G.fp_charge_id,
           G.vfp_charge_id, G.groupingname, G.reportingcolumn, G.income_acct, G.cost_acct, G.cost_amt, G.was_automatic,
           car.pool_id, 'VENDOR', sysdate(), G.id, G.closed_id, G.closed_sale_line_id
    FROM gone G;
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(integer) TO zelto_user, zelto_admin;
