-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_calculate_buyer_fee(auctionid bigint, salelineid bigint, inventoryid bigint, bidderid bigint, saleamount numeric, INOUT fee numeric DEFAULT 0)
 RETURNS numeric
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line bigint := nullif(usp_pl_calculate_buyer_fee.salelineid, 0);
    schedule bigint;
    bracket_fee numeric;
BEGIN
    IF saleamount IS NULL THEN
        RETURN;
    END IF;
    IF line IS NULL THEN
        SELECT ai.sale_line_id INTO line
        FROM pl_auction_inventory ai
        WHERE ai.auction_id = usp_pl_calculate_buyer_fee.auctionid
          AND ai.inventory_id = usp_pl_calculate_buyer_fee.inventoryid;
    END IF;
    WITH car AS (
        SELECT I.pool_id, I.location_id, nvl(I.not_vehicle, 0) <> 0 AS nv, C.company_type_id,
               CASE WHEN nvl(I.not_vehicle, 0) <> 0 THEN C.buyer_non_fee_schedule_id ELSE C.buyer_fee_schedule_id END AS company_schedule
        FROM pl_inventory I
        LEFT JOIN pl_orgbox B ON B.id = usp_pl_calculate_buyer_fee.bidderid
        LEFT JOIN pl_company C ON C.id = B.company_id
        WHERE I.id = usp_pl_calculate_buyer_fee.inventoryid),
    auto_set AS (
        SELECT L.set_id FROM (
            SELECT 1 AS n, S.buyer_auto_fee_id AS set_id FROM pl_sale_line S WHERE S.id = line
            UNION ALL
            SELECT 2, Y.buyer_auto_fee_id FROM car JOIN pl_location Y ON Y.id = car.location_id
            UNION ALL
            SELECT 3, T.buyer_auto_fee_id FROM car JOIN pl_company_type_fp T ON T.pool_id = car.pool_id AND T.type_id = car.company_type_id
            UNION ALL
            SELECT 4, P.buyer_auto_fee_id FROM car JOIN pl_pool P ON P.id = car.pool_id) L
        WHERE L.set_id IS NOT NULL
        ORDER BY L.n
        LIMIT 1),
    candidates AS (
        SELECT 1 AS n, car.company_schedule AS schedule_id FROM car
        UNION ALL
        SELECT 2, CASE WHEN car.nv THEN A.buyer_non_fee_schedule_id ELSE A.buyer_fee_schedule_id END
        FROM car CROSS JOIN auto_set JOIN pl_buyer_auto_fee A ON A.id = auto_set.set_id
        UNION ALL
        SELECT 3, S.buyer_fee_schedule_id FROM pl_sale_line S WHERE S.id = line)
    SELECT K.schedule_id INTO schedule
    FROM candidates K
    JOIN pl_buyer_fee_schedule F ON F.id = K.schedule_id
    WHERE K.n = 3 OR F.pool_id = (SELECT car.pool_id FROM car)
    ORDER BY K.n
    LIMIT 1;
    IF schedule IS NULL THEN
        RETURN;
    END IF;
    SELECT d.fee INTO bracket_fee
    FROM pl_buyer_fee_schedule_details d
    WHERE d.schedule_id = schedule
      AND d.min_amount <= saleamount
      AND (d.max_amount IS NULL OR saleamount <= d.max_amount)
    ORDER BY d.min_amount DESC, d.id
    LIMIT 1;
    IF FOUND THEN
        fee := bracket_fee;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_calculate_buyer_fee(auctionid bigint, salelineid bigint, inventoryid bigint, bidderid bigint, saleamount numeric, INOUT fee numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_calculate_buyer_fee(auctionid bigint, salelineid bigint, inventoryid bigint, bidderid bigint, saleamount numeric, INOUT fee numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_calculate_buyer_fee(auctionid bigint, salelineid bigint, inventoryid bigint, bidderid bigint, saleamount numeric, INOUT fee numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_calculate_buyer_fee(auctionid bigint, salelineid bigint, inventoryid bigint, bidderid bigint, saleamount numeric, INOUT fee numeric) TO zelto_user;
