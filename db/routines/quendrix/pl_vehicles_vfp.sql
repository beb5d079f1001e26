-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_vehicles_vfp(iids bigint[])
 RETURNS TABLE(inventory_id bigint, vfp_id bigint)
 LANGUAGE sql
 STABLE
AS $function$
    WITH cars AS MATERIALIZED (
        SELECT I.id, I.filing_id, coalesce(I.call_date::pg_catalog.date, current_date) AS call_date, I.year, I.acv,
               quendrix.pl_nicb_type_name(I.nicb_type) AS nicb, I.location_state AS state, nvl(I.not_vehicle, 0) <> 0 AS nv,
               I.pool_id, I.location_id, C.id AS vendor_id, C.company_type_id,
               (SELECT A.sale_line_id FROM quendrix.pl_auction_inventory A
                WHERE A.inventory_id = I.id ORDER BY A.id DESC LIMIT 1) AS sale_line_id
        FROM quendrix.pl_inventory I
        LEFT JOIN quendrix.pl_orgbox O ON O.id = I.filing_id
        LEFT JOIN quendrix.pl_company C ON C.id = O.company_id
        WHERE I.id = ANY (iids)),
    -- The active plans of the vendors concerned, with whether a plan is limited to offices.
    plans AS MATERIALIZED (
        SELECT P.*,
               EXISTS (SELECT 1 FROM quendrix.pl_vfp_office F WHERE F.vfp_id = P.id AND nvl(F.office_id, 0) <> 0) AS by_office
        FROM quendrix.pl_vfp P
        WHERE P.vendor_id IN (SELECT c.vendor_id FROM cars c) AND nvl(P.active, 0) <> 0 AND nvl(P.only_manual, 0) = 0)
    SELECT c.id, coalesce(
        (SELECT P.id FROM plans P
         WHERE P.vendor_id = c.vendor_id
           AND (nvl(P.not_vehicle_flag, 0) <> 0) = c.nv
           AND (P.startdate IS NULL OR P.startdate::pg_catalog.date <= c.call_date)
           AND (P.enddate IS NULL OR P.enddate::pg_catalog.date >= c.call_date)
           AND (P.agemin IS NULL OR extract(year FROM c.call_date) - nvl(c.year, 0) >= P.agemin)
           AND (P.agemax IS NULL OR extract(year FROM c.call_date) - nvl(c.year, 0) <= P.agemax)
           AND (P.acvmin IS NULL OR nvl(c.acv, 0) >= P.acvmin)
           AND (P.acvmax IS NULL OR nvl(P.acvmax, 0) = 0 OR nvl(c.acv, 0) <= P.acvmax)
           AND (btrim(coalesce(P.instate_list, '')) = '' OR quendrix.pl_list_has(P.instate_list, c.state))
           AND NOT quendrix.pl_list_has(P.notinstate_list, c.state)
           AND (btrim(coalesce(P.nicb_list, '')) = '' OR quendrix.pl_list_has(P.nicb_list, c.nicb))
           AND (NOT P.by_office
                OR EXISTS (SELECT 1 FROM quendrix.pl_vfp_office F WHERE F.vfp_id = P.id AND F.office_id = c.filing_id))
         ORDER BY nvl(P.matching_order, 0), P.id
         LIMIT 1),
        (SELECT L.plan FROM (
             SELECT 1 AS n, CASE WHEN c.nv THEN S.non_vehicle_vfp_id ELSE S.vfp_id END AS plan
             FROM quendrix.pl_sale_line S WHERE S.id = c.sale_line_id
             UNION ALL
             SELECT 2, CASE WHEN c.nv THEN Y.non_vehicle_vfp_id ELSE Y.vfp_id END
             FROM quendrix.pl_location Y WHERE Y.id = c.location_id
             UNION ALL
             SELECT 3, CASE WHEN c.nv THEN T.non_vehicle_vfp_id ELSE T.vfp_id END
             FROM quendrix.pl_company_type_fp T WHERE T.pool_id = c.pool_id AND T.type_id = c.company_type_id
             UNION ALL
             SELECT 4, CASE WHEN c.nv THEN PP.non_vehicle_vfp_id ELSE PP.vfp_id END
             FROM quendrix.pl_pool PP WHERE PP.id = c.pool_id) L
         JOIN quendrix.pl_vfp V ON V.id = L.plan AND nvl(V.active, 0) <> 0
         ORDER BY L.n
         LIMIT 1))
    FROM cars c
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vehicles_vfp(iids bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicles_vfp(iids bigint[]) TO zelto_auth;
