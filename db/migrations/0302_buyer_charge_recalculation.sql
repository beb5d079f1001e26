-- A sold vehicle's buyer A/R charges, priced again from its buyer fee plan, and the buyer's
-- refused kinds of payment checked by the posting itself.
--
-- The plan's charges go to the buyer company's A/R, filed under the bidder who bought the
-- vehicle, marked as the calculation's (was_automatic 1, the plan in vfp_id, the plan charge in
-- vfp_charge_id). A run replaces the open charges an earlier run wrote; charges entered by hand
-- and charges a receipt has paid stay, and a paid plan charge is not written a second time. The
-- fee columns of the vehicle (storage, late, misc., gate, load) remain pl_calculate_car_fees'.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- When a vehicle met an event of the buyer plans' trigger list (upper case); null when it has
-- not (yet), or for an event no vehicle date records.
CREATE FUNCTION pl_bfp_event_date(I pl_inventory, ievent text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE upper(btrim(ievent))
        WHEN 'SOLD' THEN I.sale_date
        WHEN 'PAID' THEN I.paid_date
        WHEN 'OFF LOT' THEN I.offlot_date
        WHEN 'FINAL TITLE OUT' THEN I.title_buyer_sent_date
        WHEN 'DELIVERY REQUEST' THEN I.delivery_request_date
        END
$$;
GRANT EXECUTE ON FUNCTION pl_bfp_event_date(pl_inventory, text) TO zelto_user, zelto_admin;

-- Writes the buyer A/R charges of a sold vehicle of the session's pool: every charge of its
-- buyer plan whose event has happened and, with iestimated, every "Estimated" one whose event
-- has not; returns the number written. The session needs the right to the list's action of
-- that recalculation.
CREATE FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid integer, iestimated boolean) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    company integer;
    plan_id integer;
    auction integer;
    sale_line integer;
    c record;
    due timestamp;
    started timestamp;
    stopped timestamp;
    steps numeric;
    amount numeric;
    written integer := 0;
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
                                                 ROW(nvl(car.bid_paid, 0), car.acv, nvl(car.tow_miles, 0), 0, steps, car.location_state,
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
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(integer, boolean) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_write_car_buyer_charges(integer, boolean) TO zelto_user, zelto_admin;

-- "Recalc.BFP Estimated Charges": the charges that are due and the estimates of those that are not.
CREATE FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(iinventoryid integer) RETURNS integer
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid, true)
$$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(integer) TO zelto_user, zelto_admin;

CREATE SCHEMA IF NOT EXISTS pkg_pl_bfp;
GRANT USAGE ON SCHEMA pkg_pl_bfp TO zelto_user, zelto_admin;

-- "Recalc.BFP Charges": the charges that are due; an estimate written earlier goes while open.
CREATE FUNCTION pkg_pl_bfp.recalc_bfp(iid integer) RETURNS integer
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_sched.pl_write_car_buyer_charges(iid, false)
$$;
REVOKE ALL ON FUNCTION pkg_pl_bfp.recalc_bfp(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bfp.recalc_bfp(integer) TO zelto_user, zelto_admin;

-- The payment kinds a buyer refuses: the bidder's and the company's no_1 .. no_10, by payment
-- type id. The desk disables them; the posting refuses them too.
CREATE FUNCTION pkg_pl_complex_payment.refused_payment_types(ibidder integer, icompany integer) RETURNS integer[]
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce(array_agg(T.n ORDER BY T.n), '{}')
    FROM generate_series(1, 10) AS T (n)
    LEFT JOIN pl_orgbox B ON B.id = ibidder
    LEFT JOIN pl_company C ON C.id = icompany
    WHERE nvl((to_jsonb(B) ->> ('no_' || T.n))::integer, 0) > 0 OR nvl((to_jsonb(C) ->> ('no_' || T.n))::integer, 0) > 0
$$;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.refused_payment_types(integer, integer) TO zelto_user, zelto_admin;

-- As before, and: a payment of a kind the receipt's bidder or buyer company refuses is refused
-- here too, whatever the client offered.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_post_buyer_receipt(
    ireceipt_id integer, iinventory_ids integer[], iauction_ids integer[], icharge_ids integer[], iprepaid_ids integer[],
    ivehicles_total numeric, icharges_total numeric, iprepaids_total numeric, ifp_company_id integer)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    cars constant integer[] := coalesce(iinventory_ids, '{}');
    auctions constant integer[] := coalesce(iauction_ids, '{}');
    charges constant integer[] := coalesce(icharge_ids, '{}');
    prepaids constant integer[] := coalesce(iprepaid_ids, '{}');
    r pl_buyer_payment_receipt;
    company integer;
    result integer := 0;
    car_ids integer[];
    car_totals numeric[];
    cars_total numeric := 0;
    charges_total numeric := 0;
    prepaids_total numeric := 0;
    changed integer;
    refused text;
BEGIN
    IF cardinality(cars) <> cardinality(auctions) THEN
        RAISE EXCEPTION 'Each vehicle needs its auction.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    SELECT * INTO r FROM pl_buyer_payment_receipt
    WHERE id = ireceipt_id AND pool_id = pool AND nvl(vendor_company_id, 0) = 0 AND nvl(receipt_done, 0) = 0
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 3;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment P
               WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
                 AND NOT pl_session_action_right(pkg_pl_complex_payment.payment_type_action(P.payment_type_id))
                 AND NOT pl_session_action_right('actPayComplex')) THEN
        RAISE EXCEPTION 'You may not take this kind of payment.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl(ifp_company_id, 0) > 0 AND NOT EXISTS (
        SELECT 1 FROM pl_company C JOIN pl_pool PL ON PL.id = pool
        WHERE C.id = ifp_company_id AND C.domain_id IN (PL.buyer_domain_id, PL.vendor_domain_id)) THEN
        RAISE EXCEPTION 'The floor plan company is not one of this pool.' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    company := pkg_pl_complex_payment.receipt_buyer_company(r);
    SELECT coalesce(T.name::text, 'Payment type ' || P.payment_type_id) INTO refused
    FROM pl_buyer_payment P LEFT JOIN pl_payment_type T ON T.id = P.payment_type_id
    WHERE P.receipt_id = r.id AND nvl(P.complex, 0) = 0
      AND P.payment_type_id = ANY (pkg_pl_complex_payment.refused_payment_types(r.buyer_id, company))
    ORDER BY P.id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '% is not accepted from this buyer.', refused USING ERRCODE = 'check_violation';
    END IF;

    BEGIN
        -- What the open vehicles come to now (one not open counts nothing and fails below).
        SELECT array_agg(U.id), array_agg(U.total_amount), coalesce(sum(nvl(U.total_amount, 0)), 0)
        INTO car_ids, car_totals, cars_total
        FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
        JOIN v_pl_sold_unpaid U ON U.id = S.inventory_id AND U.auction_id = S.auction_id AND U.pool_id = pool
                               AND U.buyer_company_id = company;
        UPDATE pl_auction_inventory AI SET is_paid = 1, receipt_id = r.id
        FROM (SELECT DISTINCT S.inventory_id, S.auction_id FROM unnest(cars, auctions) AS S (inventory_id, auction_id)) S
        WHERE AI.inventory_id = S.inventory_id AND AI.auction_id = S.auction_id AND nvl(AI.is_paid, 0) = 0
          AND nvl(AI.is_sold, 0) > 0
          AND EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = AI.auction_id AND A.pool_id = pool)
          AND EXISTS (SELECT 1 FROM pl_orgbox B WHERE B.id = AI.buyer_id AND B.company_id = company);
        GET DIAGNOSTICS changed = ROW_COUNT;
        IF changed <> cardinality(cars) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        UPDATE pl_inventory I
        SET fp_company_id = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END,
            fp_amount = CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END
        FROM unnest(car_ids, car_totals) AS T (id, total)
        WHERE I.id = T.id AND I.pool_id = pool
          AND (I.fp_company_id IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN ifp_company_id END
               OR I.fp_amount IS DISTINCT FROM CASE WHEN nvl(ifp_company_id, 0) > 0 THEN T.total END);

        WITH attached AS (
            UPDATE pl_company_charges SET receipt_id = r.id
            WHERE id = ANY (charges) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING amount)
        SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO changed, charges_total FROM attached;
        IF changed <> cardinality(charges) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        WITH attached AS (
            UPDATE pl_buyer_payment SET receipt_id = r.id
            WHERE id = ANY (prepaids) AND nvl(receipt_id, 0) = 0 AND pool_id = pool AND company_id = company
              AND upper(vendor_or_buyer) = 'BUYER'
            RETURNING amount)
        SELECT count(*), coalesce(sum(nvl(amount, 0)), 0) INTO changed, prepaids_total FROM attached;
        IF changed <> cardinality(prepaids) THEN
            result := 1;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;

        IF cars_total <> nvl(ivehicles_total, 0) OR charges_total <> nvl(icharges_total, 0)
           OR prepaids_total <> nvl(iprepaids_total, 0) THEN
            result := 2;
            RAISE EXCEPTION USING ERRCODE = 'ZB001';
        END IF;
        UPDATE pl_buyer_payment_receipt SET receipt_done = 1 WHERE id = r.id;
    EXCEPTION WHEN SQLSTATE 'ZB001' THEN
        NULL;
    END;
    IF result <> 0 THEN
        DELETE FROM pl_buyer_payment WHERE receipt_id = r.id AND nvl(complex, 0) = 0;
        DELETE FROM pl_buyer_payment_receipt WHERE id = r.id;
    END IF;
    RETURN result;
END
$$;
