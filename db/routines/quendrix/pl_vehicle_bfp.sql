-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_vehicle_bfp(iinventory_id bigint)
 RETURNS bigint
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH car AS (
        SELECT I.id, I.pool_id, I.location_id, nvl(I.not_vehicle, 0) <> 0 AS nv,
               CASE WHEN nvl(I.not_vehicle, 0) <> 0 THEN C.non_vehicle_bfp_id ELSE C.bfp_id END AS company_plan,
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vehicle_bfp(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicle_bfp(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicle_bfp(iinventory_id bigint) TO zelto_user;
