-- The Summary tab's dashboard: the pipeline of the pool's open vehicles with their stale counts,
-- vehicles entered, the twelve-month vehicle and fee charts, revenue by period, today's sale and
-- the vendors' shares behind a month's bar. Every function runs as the session (its pool's rows
-- only) and answers only for the session's own pool. The filters are the same everywhere:
--   location: 0 every vehicle, a yard id, -11 non-network yards, -22 network yards, -33 network
--             yards of no Zelto pool, -44 network yards of a Zelto pool;
--   vendor:   0 every vehicle, else the company of the vehicle's filing office;
--   item:     0 vehicles and other items, 1 vehicles, 2 other items.
-- docs/dashboard.md has the stages, the stale rule and the chart window.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE SCHEMA pkg_pl_qry;
GRANT USAGE ON SCHEMA pkg_pl_qry TO zelto_user, zelto_admin;

-- Company A/R charges are booked at a yard, which the fee charts filter by.
ALTER TABLE pl_company_charges ADD COLUMN IF NOT EXISTS location_id integer REFERENCES pl_location (id);

-- What a sold vehicle brought: its sale amount, the buyer's fees on top of it (everything the
-- buyer owes for its sold lot but the amount; the vehicle's own buyer fee when it was sold
-- without a lot), the vendor's auction (seller) charges and all its charges, and the result for
-- the vendor (sale amount less charges).
CREATE VIEW vw_pl_proceed_result WITH (security_invoker = true) AS
SELECT I.id AS inventory_id, I.pool_id, I.sale_date, coalesce(AI.sale_amount, I.bid_paid) AS sale_amount,
       coalesce(pl_sale_total_due(AI) - coalesce(AI.sale_amount, 0), I.buyer_fee, 0) AS buyer_fees,
       coalesce(C.seller_fees, 0) AS seller_fees, coalesce(C.charges, 0) AS charges,
       coalesce(AI.sale_amount, I.bid_paid, 0) - coalesce(C.charges, 0) AS result
FROM pl_inventory I
LEFT JOIN pl_auction_inventory AI ON AI.inventory_id = I.id AND AI.auction_id = I.auction_id AND coalesce(AI.is_sold, 0) > 0
LEFT JOIN LATERAL (SELECT sum(IC.amount) FILTER (WHERE IC.charge_type_id = 6) AS seller_fees, sum(IC.amount) AS charges
                   FROM pl_inventory_charges IC WHERE IC.inventory_id = I.id) C ON true
WHERE I.sale_date IS NOT NULL;

-- Refuses another pool's figures, also to an administrator's session.
CREATE FUNCTION pkg_pl_qry.own_pool(ipool_id integer) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    IF ipool_id IS DISTINCT FROM session_pool_id() THEN
        RAISE EXCEPTION 'The dashboard shows only the pool of the login' USING ERRCODE = '42501';
    END IF;
END
$$;

-- Whether a vehicle on that yard passes the yard choice (inlined into the queries).
CREATE FUNCTION pkg_pl_qry.yard_ok(ilocation integer, location_id integer, network integer, dovrel integer) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE ilocation
        WHEN 0 THEN true
        WHEN -11 THEN location_id IS NOT NULL AND coalesce(network, 0) = 0
        WHEN -22 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0
        WHEN -33 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0 AND coalesce(dovrel, 0) = 0
        WHEN -44 THEN location_id IS NOT NULL AND coalesce(network, 0) > 0 AND coalesce(dovrel, 0) > 0
        ELSE location_id = ilocation END
$$;

-- Whether an item of that kind passes the item choice.
CREATE FUNCTION pkg_pl_qry.item_ok(iitem integer, not_vehicle integer) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE iitem
        WHEN 0 THEN coalesce(not_vehicle, 0) IN (0, 1)
        WHEN 1 THEN coalesce(not_vehicle, 0) = 0
        WHEN 2 THEN not_vehicle = 1
        ELSE false END
$$;

-- The pool's vehicles that pass the three choices. Plain SQL without settings of its own, so
-- that the planner folds it into the query that reads it.
CREATE FUNCTION pkg_pl_qry.vehicles(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS SETOF quendrix.pl_inventory
LANGUAGE sql STABLE
AS $$
    SELECT I.* FROM quendrix.pl_inventory I
    LEFT JOIN quendrix.pl_location L ON L.id = I.location_id
    LEFT JOIN quendrix.pl_orgbox O ON O.id = I.filing_id
    WHERE I.pool_id = ipool_id
      AND pkg_pl_qry.yard_ok(ilocation, I.location_id, L.network_pool, L.dovrel_pool_id)
      AND (ivendor_id = 0 OR O.company_id = ivendor_id)
      AND pkg_pl_qry.item_ok(iitem, I.not_vehicle)
$$;

-- The twelve-month charts' window, and their drill-down's: from the day after the last day of
-- the month that holds the day 396 days back, to the last day of this month (thirteen months).
CREATE FUNCTION pkg_pl_qry.chart_window(today pg_catalog.date, OUT first_day pg_catalog.date, OUT last_day pg_catalog.date)
LANGUAGE sql IMMUTABLE
AS $$
    SELECT (date_trunc('month', today - 396) + interval '1 month')::pg_catalog.date,
           (date_trunc('month', today) + interval '1 month' - interval '1 day')::pg_catalog.date
$$;

-- The months of the chart window, as the charts label them ('YY/MM').
CREATE FUNCTION pkg_pl_qry.chart_months(today pg_catalog.date) RETURNS TABLE (month text)
LANGUAGE sql IMMUTABLE
AS $$
    SELECT to_char(d, 'YY/MM')
    FROM pkg_pl_qry.chart_window(today) W, generate_series(W.first_day, W.last_day, interval '1 month') AS d
$$;

-- Today, this week (from Sunday), this month and this year: the periods of the vehicles entered
-- and of the revenue, with the day each starts.
CREATE FUNCTION pkg_pl_qry.periods(today pg_catalog.date) RETURNS TABLE (pos integer, name text, since pg_catalog.date)
LANGUAGE sql IMMUTABLE
AS $$
    VALUES (1, 'Today', today),
           (2, 'This Week', today - extract(dow FROM today)::integer),
           (3, 'This Month', date_trunc('month', today)::pg_catalog.date),
           (4, 'This Year', date_trunc('year', today)::pg_catalog.date)
$$;

-- The pipeline: open vehicles per stage, and how many of them have been in the stage longer
-- than the pool's threshold (in days; 0 or less: none is stale).
CREATE FUNCTION pkg_pl_qry.zelto_summary_tab(ipool_id integer, iitem integer, ilocation integer, ivendor_id integer,
    istale_not_released integer, istale_ready_for_pickup integer, istale_total_inventory integer,
    istale_drop_zone integer, istale_titles integer, istale_ready_for_sale integer,
    istale_sold_still_onlot integer, istale_sold_but_unpaid integer)
RETURNS TABLE (pos integer, sdesc varchar, ttl integer, stale integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH V AS (
        SELECT V.pickup_date IS NULL AND V.release_date IS NULL AND V.sale_date IS NULL AS not_released,
               V.release_date IS NOT NULL AND V.pickup_date IS NULL AND V.sale_date IS NULL AS for_pickup,
               V.pickup_date IS NOT NULL AND V.sale_date IS NULL AS on_lot,
               V.pickup_date IS NOT NULL AND V.moved_to_lot_date IS NULL AND V.sale_date IS NULL AS drop_zone,
               V.pickup_date IS NOT NULL AND V.sale_date IS NULL AND coalesce(V.readyforsale, 0) = 0 AS titles,
               coalesce(V.readyforsale, 0) = 1 AND V.sale_date IS NULL AS for_sale,
               V.sale_date IS NOT NULL AND V.offlot_date IS NULL AS sold_on_lot,
               V.sale_date IS NOT NULL AND V.paid_date IS NULL AS sold_unpaid,
               current_date - coalesce(V.created_date, V.call_date)::pg_catalog.date AS days_entered,
               current_date - V.release_date::pg_catalog.date AS days_released,
               current_date - V.pickup_date::pg_catalog.date AS days_picked_up,
               current_date - coalesce(V.date_marked_readyforsale, V.pickup_date)::pg_catalog.date AS days_ready,
               current_date - V.sale_date::pg_catalog.date AS days_sold
        FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) AS V
        WHERE V.closed_date IS NULL),
    T AS (
        SELECT count(*) FILTER (WHERE not_released) AS t1,
               count(*) FILTER (WHERE not_released AND days_entered > istale_not_released AND istale_not_released > 0) AS s1,
               count(*) FILTER (WHERE for_pickup) AS t2,
               count(*) FILTER (WHERE for_pickup AND days_released > istale_ready_for_pickup AND istale_ready_for_pickup > 0) AS s2,
               count(*) FILTER (WHERE on_lot) AS t3,
               count(*) FILTER (WHERE on_lot AND days_picked_up > istale_total_inventory AND istale_total_inventory > 0) AS s3,
               count(*) FILTER (WHERE drop_zone) AS t4,
               count(*) FILTER (WHERE drop_zone AND days_picked_up > istale_drop_zone AND istale_drop_zone > 0) AS s4,
               count(*) FILTER (WHERE titles) AS t5,
               count(*) FILTER (WHERE titles AND days_picked_up > istale_titles AND istale_titles > 0) AS s5,
               count(*) FILTER (WHERE for_sale) AS t6,
               count(*) FILTER (WHERE for_sale AND days_ready > istale_ready_for_sale AND istale_ready_for_sale > 0) AS s6,
               count(*) FILTER (WHERE sold_on_lot) AS t7,
               count(*) FILTER (WHERE sold_on_lot AND days_sold > istale_sold_still_onlot AND istale_sold_still_onlot > 0) AS s7,
               count(*) FILTER (WHERE sold_unpaid) AS t8,
               count(*) FILTER (WHERE sold_unpaid AND days_sold > istale_sold_but_unpaid AND istale_sold_but_unpaid > 0) AS s8
        FROM V)
    SELECT S.pos, S.sdesc::varchar, S.ttl::integer, S.stale::integer
    FROM T CROSS JOIN LATERAL (VALUES
        (1, 'Not Released', t1, s1), (2, 'Ready For Pickup', t2, s2), (3, 'Total Inventory', t3, s3),
        (4, 'Drop Zone', t4, s4), (5, 'Titles', t5, s5), (6, 'Ready For Sale', t6, s6),
        (7, 'Sold Still On Lot', t7, s7), (8, 'Sold But Unpaid', t8, s8)) AS S (pos, sdesc, ttl, stale)
    ORDER BY S.pos;
END
$$;

-- Vehicles entered today, this week (from Sunday), this month and this year, by how they came:
-- by hand (web_created 0 or none), from the web (1), made by a DPV step (2).
CREATE FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS TABLE (pos integer, sdesc varchar, ttl integer, ttl_manual integer, ttl_web integer, ttl_dpv integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH P AS (SELECT P.pos, 'Entered ' || P.name AS sdesc, P.since FROM pkg_pl_qry.periods(current_date) P),
    V AS (
        SELECT coalesce(V.created_date, V.call_date)::pg_catalog.date AS day, coalesce(V.web_created, 0) AS how
        FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
        WHERE coalesce(V.created_date, V.call_date) >= date_trunc('year', current_date)
          AND coalesce(V.created_date, V.call_date) < current_date + 1)
    SELECT P.pos, P.sdesc::varchar, count(V.day)::integer,
           count(V.day) FILTER (WHERE V.how NOT IN (1, 2))::integer,
           count(V.day) FILTER (WHERE V.how = 1)::integer,
           count(V.day) FILTER (WHERE V.how = 2)::integer
    FROM P LEFT JOIN V ON V.day >= P.since
    GROUP BY P.pos, P.sdesc
    ORDER BY P.pos;
END
$$;

-- Per month of the chart window: the vehicles entered (DPV steps not counted) and sold (the
-- vehicles a DPV step replaced not counted); every month of the window has its row.
CREATE FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS TABLE (pool_id integer, pool_code varchar, month text, cars_entered integer, cars_sold integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH W AS (SELECT * FROM pkg_pl_qry.chart_window(current_date)),
    M AS (SELECT M.month FROM pkg_pl_qry.chart_months(current_date) M),
    V AS (SELECT V.created_date, V.call_date, V.sale_date, V.web_created, V.dpv_new_id
          FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V, W
          WHERE (coalesce(V.created_date, V.call_date) >= W.first_day
                 AND coalesce(V.created_date, V.call_date) < W.last_day + 1)
             OR (V.sale_date >= W.first_day AND V.sale_date < W.last_day + 1)),
    E AS (SELECT to_char(coalesce(V.created_date, V.call_date), 'YY/MM') AS month, count(*) AS n
          FROM V, W WHERE coalesce(V.created_date, V.call_date) >= W.first_day
            AND coalesce(V.created_date, V.call_date) < W.last_day + 1 AND coalesce(V.web_created, 0) <> 2
          GROUP BY 1),
    S AS (SELECT to_char(V.sale_date, 'YY/MM') AS month, count(*) AS n
          FROM V, W WHERE V.sale_date >= W.first_day AND V.sale_date < W.last_day + 1 AND coalesce(V.dpv_new_id, 0) = 0
          GROUP BY 1)
    SELECT P.id, P.code, M.month, coalesce(E.n, 0)::integer, coalesce(S.n, 0)::integer
    FROM M CROSS JOIN pl_pool P
    LEFT JOIN E ON E.month = M.month
    LEFT JOIN S ON S.month = M.month
    WHERE P.id = ipool_id
    ORDER BY M.month;
END
$$;

-- The four kinds of income of the vehicles sold (and the A/R charges booked) between two days,
-- for the fee and revenue charts: seller fees (the auction charges), buyer fees, DPV results
-- (a DPV step's price less its original's) and company A/R charges.
CREATE FUNCTION pkg_pl_qry.income(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer,
    since pg_catalog.date, until pg_catalog.date)
RETURNS TABLE (day pg_catalog.date, ar_fees numeric, seller_fees numeric, buyer_fees numeric, dpv_results numeric)
LANGUAGE sql STABLE
AS $$
    SELECT V.sale_date::pg_catalog.date, 0::numeric, coalesce(R.seller_fees, 0), coalesce(R.buyer_fees, 0),
           CASE WHEN coalesce(V.dpv_original_id, 0) > 0
                THEN coalesce(V.bid_paid, 0) - coalesce((SELECT OI.bid_paid FROM quendrix.pl_inventory OI
                                                         WHERE OI.id = V.dpv_original_id), 0)
                ELSE 0 END
    FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
    LEFT JOIN quendrix.vw_pl_proceed_result R ON R.inventory_id = V.id
    WHERE V.sale_date >= since AND V.sale_date < until + 1
    UNION ALL
    SELECT CC.date_time::pg_catalog.date, CC.amount, 0, 0, 0
    FROM quendrix.pl_company_charges CC
    LEFT JOIN quendrix.pl_location L ON L.id = CC.location_id
    WHERE CC.pool_id = ipool_id AND CC.date_time >= since AND CC.date_time < until + 1
      AND pkg_pl_qry.yard_ok(ilocation, CC.location_id, L.network_pool, L.dovrel_pool_id)
      AND (ivendor_id = 0 OR CC.company_id = ivendor_id)
$$;

-- Per month of the chart window: each kind of income summed and rounded to whole units.
CREATE FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS TABLE (month text, ar_fees bigint, seller_fees bigint, buyer_fees bigint, dpv_results bigint)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH W AS (SELECT * FROM pkg_pl_qry.chart_window(current_date)),
    M AS (SELECT M.month FROM pkg_pl_qry.chart_months(current_date) M),
    X AS (SELECT to_char(X.day, 'YY/MM') AS month, sum(X.ar_fees) AS ar, sum(X.seller_fees) AS seller,
                 sum(X.buyer_fees) AS buyer, sum(X.dpv_results) AS dpv
          FROM W, pkg_pl_qry.income(ipool_id, ilocation, ivendor_id, iitem, W.first_day, W.last_day) X
          GROUP BY 1)
    SELECT M.month, round(coalesce(X.ar, 0))::bigint, round(coalesce(X.seller, 0))::bigint,
           round(coalesce(X.buyer, 0))::bigint, round(coalesce(X.dpv, 0))::bigint
    FROM M LEFT JOIN X ON X.month = M.month
    ORDER BY M.month;
END
$$;

-- The same four kinds for today, this week (from Sunday), this month and this year.
CREATE FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS TABLE (order_num integer, period varchar, ar_fees bigint, seller_fees bigint, buyer_fees bigint, dpv_results bigint)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    WITH P AS (SELECT P.pos AS order_num, P.name AS period, P.since FROM pkg_pl_qry.periods(current_date) P),
    X AS (SELECT * FROM pkg_pl_qry.income(ipool_id, ilocation, ivendor_id, iitem,
                                          date_trunc('year', current_date)::pg_catalog.date, current_date))
    SELECT P.order_num, P.period::varchar, round(coalesce(sum(X.ar_fees), 0))::bigint,
           round(coalesce(sum(X.seller_fees), 0))::bigint, round(coalesce(sum(X.buyer_fees), 0))::bigint,
           round(coalesce(sum(X.dpv_results), 0))::bigint
    FROM P LEFT JOIN X ON X.day >= P.since
    GROUP BY P.order_num, P.period
    ORDER BY P.order_num;
END
$$;

-- Today's lots by status, over the auctions held today that are sales on the block (direct,
-- DPV, quick and network sales are not counted; an auction without a type is).
CREATE FUNCTION pkg_pl_qry.auction_performance(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
RETURNS TABLE (sale_status varchar, cars integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    RETURN QUERY
    SELECT S.status::varchar, count(*)::integer
    FROM pl_auction A
    JOIN pl_auction_inventory AI ON AI.auction_id = A.id
    JOIN pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V ON V.id = AI.inventory_id
    CROSS JOIN LATERAL (SELECT CASE
        WHEN coalesce(AI.is_sold, 0) = 1 THEN
            CASE WHEN upper(coalesce(AI.willcall, '')) = 'NO' THEN 'Sold' ELSE 'Sold After Neg.' END
        WHEN AI.no_sale_date IS NOT NULL THEN 'No Sale'
        WHEN upper(coalesce(AI.willcall, '')) = 'YES' AND upper(coalesce(AI.willcall_choice, '')) = 'DECLINED' THEN 'Declined'
        WHEN upper(coalesce(AI.willcall, '')) = 'YES' THEN 'Willcall'
        ELSE 'Not Auctioned' END AS status) S
    WHERE A.pool_id = ipool_id AND A.the_date >= current_date AND A.the_date < current_date + 1
      AND (A.type IS NULL OR upper(trim(A.type)) NOT IN ('DIRECT SALE', 'DPV AUCTION', 'QSALE SALE', 'NETWORK SALE'))
    GROUP BY S.status
    ORDER BY 1;
END
$$;

-- The drill-down: how the vendors share the vehicles entered (isold 0) or sold (1) in one month
-- of the window ('YY/MM') or in the whole window (''): each company's count of the vehicles that
-- pass the choices, against all the pool's vehicles of the period; companies under 3 % of them
-- are one slice 'Less than 3%'.
CREATE FUNCTION pkg_pl_qry.vendor_share(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer,
    isold integer, iperiod text)
RETURNS TABLE (name varchar, value integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog
AS $$
DECLARE
    first_day pg_catalog.date;
    last_day pg_catalog.date;
    total integer;
BEGIN
    PERFORM pkg_pl_qry.own_pool(ipool_id);
    SELECT W.first_day, W.last_day INTO first_day, last_day FROM pkg_pl_qry.chart_window(current_date) W;
    IF coalesce(iperiod, '') <> '' THEN
        IF iperiod !~ '^\d\d/(0[1-9]|1[0-2])$' THEN
            RAISE EXCEPTION 'Not a month of the chart: %', iperiod USING ERRCODE = '22007';
        END IF;
        first_day := to_date(iperiod || '/01', 'YY/MM/DD');
        last_day := (first_day + interval '1 month' - interval '1 day')::pg_catalog.date;
    END IF;
    SELECT count(*) INTO total FROM pl_inventory I
    WHERE I.pool_id = ipool_id
      AND CASE WHEN isold = 1 THEN I.sale_date ELSE coalesce(I.created_date, I.call_date) END >= first_day
      AND CASE WHEN isold = 1 THEN I.sale_date ELSE coalesce(I.created_date, I.call_date) END < last_day + 1;
    total := greatest(total, 1);
    RETURN QUERY
    WITH C AS (
        SELECT coalesce(VC.name, '(No Vendor)') AS company, count(*) AS n
        FROM pkg_pl_qry.vehicles(ipool_id, ilocation, ivendor_id, iitem) V
        LEFT JOIN pl_orgbox O ON O.id = V.filing_id
        LEFT JOIN pl_company VC ON VC.id = O.company_id
        WHERE CASE WHEN isold = 1 THEN V.sale_date ELSE coalesce(V.created_date, V.call_date) END >= first_day
          AND CASE WHEN isold = 1 THEN V.sale_date ELSE coalesce(V.created_date, V.call_date) END < last_day + 1
        GROUP BY 1)
    SELECT CASE WHEN floor(100.0 * C.n / total) < 3 THEN 'Less than 3%' ELSE C.company END::varchar, sum(C.n)::integer
    FROM C
    GROUP BY 1
    ORDER BY 2 DESC, 1;
END
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_qry FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_pl_qry TO zelto_user, zelto_admin;

-- The charts read vehicles by pool and by the day they were entered or sold.
CREATE INDEX IF NOT EXISTS pl_company_charges_pool_date_ix ON pl_company_charges (pool_id, date_time);
