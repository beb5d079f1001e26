-- after: 0281_dashboard
-- The pipeline: open vehicles per stage, and how many of them have been in the stage longer
-- than the pool's threshold (in days; 0 or less: none is stale).
CREATE OR REPLACE FUNCTION pkg_pl_qry.zelto_summary_tab(ipool_id integer, iitem bigint, ilocation bigint, ivendor_id bigint, istale_not_released integer, istale_ready_for_pickup integer, istale_total_inventory integer, istale_drop_zone integer, istale_titles integer, istale_ready_for_sale integer, istale_sold_still_onlot integer, istale_sold_but_unpaid integer)
 RETURNS TABLE(pos integer, sdesc character varying, ttl integer, stale integer)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.zelto_summary_tab(ipool_id integer, iitem bigint, ilocation bigint, ivendor_id bigint, istale_not_released integer, istale_ready_for_pickup integer, istale_total_inventory integer, istale_drop_zone integer, istale_titles integer, istale_ready_for_sale integer, istale_sold_still_onlot integer, istale_sold_but_unpaid integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.zelto_summary_tab(ipool_id integer, iitem bigint, ilocation bigint, ivendor_id bigint, istale_not_released integer, istale_ready_for_pickup integer, istale_total_inventory integer, istale_drop_zone integer, istale_titles integer, istale_ready_for_sale integer, istale_sold_still_onlot integer, istale_sold_but_unpaid integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.zelto_summary_tab(ipool_id integer, iitem bigint, ilocation bigint, ivendor_id bigint, istale_not_released integer, istale_ready_for_pickup integer, istale_total_inventory integer, istale_drop_zone integer, istale_titles integer, istale_ready_for_sale integer, istale_sold_still_onlot integer, istale_sold_but_unpaid integer) TO zelto_user;
