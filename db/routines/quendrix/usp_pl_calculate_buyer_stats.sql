-- after: 0005_companies_and_vehicles
-- The server test's procedure call: what the pool's buyers bought between two days (both whole
-- days), read with the caller's rights, so another pool's id counts nothing.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_calculate_buyer_stats(p_id bigint, begin_date timestamp without time zone, end_date timestamp without time zone, OUT buyers integer, OUT vehicles integer, OUT sold_amount numeric)
 RETURNS record
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT count(DISTINCT v.buyer_id)::integer, count(*)::integer, coalesce(sum(v.bid_amt), 0)
    FROM pl_inventory v
    WHERE v.pool_id = p_id AND v.buyer_id IS NOT NULL
      AND v.sale_date >= date_trunc('day', begin_date) AND v.sale_date < date_trunc('day', end_date) + interval '1 day'
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_calculate_buyer_stats(p_id bigint, begin_date timestamp without time zone, end_date timestamp without time zone, OUT buyers integer, OUT vehicles integer, OUT sold_amount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_calculate_buyer_stats(p_id bigint, begin_date timestamp without time zone, end_date timestamp without time zone, OUT buyers integer, OUT vehicles integer, OUT sold_amount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_calculate_buyer_stats(p_id bigint, begin_date timestamp without time zone, end_date timestamp without time zone, OUT buyers integer, OUT vehicles integer, OUT sold_amount numeric) TO zelto_user;
