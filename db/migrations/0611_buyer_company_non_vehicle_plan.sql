-- A buyer company has a default plan for vehicles and one for non-vehicle items, as every level
-- has; a non-vehicle item sold to it was charged by the company's vehicle plan. It now takes the
-- company's non-vehicle plan, and without one goes on to the levels' non-vehicle plans and the
-- domain's default, as a vehicle without a company plan does. A plan a company names for its
-- non-vehicle items is now in use like its vehicle plan: it is not deleted under the company.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_vehicle_bfp(iinventory_id integer) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

CREATE OR REPLACE FUNCTION pl_bfp_references(ibfp_id integer)
RETURNS TABLE (what text, n bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_bfp WHERE id = ibfp_id AND buyer_domain_id = session_buyer_domain_id()) THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT v.what, v.n FROM (VALUES
        ('Buyer Companies', (SELECT count(*) FROM pl_company WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Auction Level', (SELECT count(*) FROM pl_pool WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Yard Level', (SELECT count(*) FROM pl_location WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Sale Line Level', (SELECT count(*) FROM pl_sale_line WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Company Type Level', (SELECT count(*) FROM pl_company_type_fp WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))))
        AS v (what, n)
    WHERE v.n > 0;
END
$$;
