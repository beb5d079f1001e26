-- after: 0281_dashboard
-- Today's lots by status, over the auctions held today that are sales on the block (direct,
-- DPV, quick and network sales are not counted; an auction without a type is).
CREATE OR REPLACE FUNCTION pkg_pl_qry.auction_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS TABLE(sale_status character varying, cars integer)
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.auction_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.auction_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.auction_performance(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
