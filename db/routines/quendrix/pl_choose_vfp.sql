-- after: 0002_users_and_roles
-- The plan a vehicle falls under: the first of its vendor's plans whose criteria take it, by
-- matching order; else the global plan assigned on the first level that has one: the sale line,
-- the yard, the vendor's company type, the pool.
CREATE OR REPLACE FUNCTION quendrix.pl_choose_vfp(ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer, ipool_id integer, iyard_id bigint DEFAULT NULL::integer, isale_line_id bigint DEFAULT NULL::integer)
 RETURNS bigint
 LANGUAGE plpgsql
 STABLE
AS $function$
DECLARE
    vendor pl_company;
    chosen bigint;
    nv boolean := nvl(inon_vehicle, 0) <> 0;
BEGIN
    SELECT C.* INTO vendor FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id WHERE O.id = ifiling_id;
    SELECT P.id INTO chosen FROM pl_vfp P
    WHERE P.vendor_id = vendor.id
      AND pl_vfp_takes(P, ifiling_id, coalesce(icall_date, current_date), iyear, iacv, inicb, istate, inon_vehicle)
    ORDER BY nvl(P.matching_order, 0), P.id
    LIMIT 1;
    IF chosen IS NOT NULL THEN
        RETURN chosen;
    END IF;
    SELECT L.plan INTO chosen FROM (
        SELECT 1 AS n, CASE WHEN nv THEN S.non_vehicle_vfp_id ELSE S.vfp_id END AS plan FROM pl_sale_line S WHERE S.id = isale_line_id
        UNION ALL
        SELECT 2, CASE WHEN nv THEN Y.non_vehicle_vfp_id ELSE Y.vfp_id END FROM pl_location Y WHERE Y.id = iyard_id
        UNION ALL
        SELECT 3, CASE WHEN nv THEN T.non_vehicle_vfp_id ELSE T.vfp_id END FROM pl_company_type_fp T
        WHERE T.pool_id = ipool_id AND T.type_id = vendor.company_type_id
        UNION ALL
        SELECT 4, CASE WHEN nv THEN P.non_vehicle_vfp_id ELSE P.vfp_id END FROM pl_pool P WHERE P.id = ipool_id) L
    JOIN pl_vfp V ON V.id = L.plan AND nvl(V.active, 0) <> 0
    ORDER BY L.n
    LIMIT 1;
    RETURN chosen;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_choose_vfp(ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer, ipool_id integer, iyard_id bigint, isale_line_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_choose_vfp(ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer, ipool_id integer, iyard_id bigint, isale_line_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_choose_vfp(ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer, ipool_id integer, iyard_id bigint, isale_line_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_choose_vfp(ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer, ipool_id integer, iyard_id bigint, isale_line_id bigint) TO zelto_user;
