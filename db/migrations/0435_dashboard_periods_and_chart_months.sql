-- The dashboard's periods (today, this week, this month, this year) and the months of its chart
-- window, each written once: the vehicles entered and the revenue by period read the one list,
-- the vehicle and the fee charts the one list of months.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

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

GRANT EXECUTE ON FUNCTION pkg_pl_qry.chart_months(pg_catalog.date), pkg_pl_qry.periods(pg_catalog.date) TO zelto_user, zelto_admin;

CREATE OR REPLACE FUNCTION pkg_pl_qry.cars_entered(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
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

CREATE OR REPLACE FUNCTION pkg_pl_qry.pool_performance(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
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

CREATE OR REPLACE FUNCTION pkg_pl_qry.fee_performance(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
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

CREATE OR REPLACE FUNCTION pkg_pl_qry.pool_revenue(ipool_id integer, ilocation integer, ivendor_id integer, iitem integer)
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
