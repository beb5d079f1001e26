-- A scanned list of hundreds of stock numbers is checked and moved into a sale line in a few
-- statements instead of a dozen per vehicle: each statement of the pool's row policies asks
-- for the session's identity again, and the placing routine's triggers ran once per statement.
-- The answers stay those of the vehicle-by-vehicle routines, which still place what the sets
-- cannot (a vehicle that moves within the auction, a list naming a vehicle or a place twice).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- pl_sale_line_vehicle_of for every stock number of a list at once, in the list's order.
CREATE FUNCTION pl_sale_list_vehicles(istocks bigint[])
RETURNS TABLE (ord integer, stock bigint, car_id integer, car_stock bigint)
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    WITH S AS (
        SELECT W.ord::integer AS ord, W.stock,
               CASE WHEN W.stock BETWEEN 1 AND 999999999999999 THEN ('100' || W.stock::text)::bigint END AS copy_stock
        FROM unnest(istocks) WITH ORDINALITY AS W(stock, ord)
    ), OWN AS (
        SELECT DISTINCT ON (I.ctrl_num) I.ctrl_num, I.id, I.dpv_paid_date
        FROM pl_inventory I WHERE I.ctrl_num = ANY (istocks) ORDER BY I.ctrl_num, I.id
    ), COPY AS (
        SELECT DISTINCT ON (I.ctrl_num) I.ctrl_num, I.id
        FROM pl_inventory I WHERE I.ctrl_num IN (SELECT S.copy_stock FROM S) ORDER BY I.ctrl_num, I.id
    )
    SELECT S.ord, S.stock,
           CASE WHEN (O.id IS NOT NULL AND O.dpv_paid_date IS NULL) OR S.copy_stock IS NULL OR C.id IS NULL THEN O.id
                ELSE C.id END,
           CASE WHEN (O.id IS NOT NULL AND O.dpv_paid_date IS NULL) OR S.copy_stock IS NULL OR C.id IS NULL THEN O.ctrl_num
                ELSE C.ctrl_num END
    FROM S
    LEFT JOIN OWN O ON O.ctrl_num = S.stock
    LEFT JOIN COPY C ON C.ctrl_num = S.copy_stock
    ORDER BY S.ord
$$;

-- The check of a whole list: the sale line is checked (and locked) once, the vehicles in one
-- query; the same rows and texts as usp_pl_test_addcar_to_sale for each stock number.
CREATE OR REPLACE FUNCTION pl_test_addcars_to_sale(iauction integer, isale_line integer, istocks text)
RETURNS TABLE (ctrl_num bigint, ready_set numeric, new_ctrl_num numeric, test_desc text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    stocks bigint[];
    refusal text;
    admin boolean := session_is_admin();
BEGIN
    IF coalesce(istocks, '') !~ '^\d{1,18}(,\d{1,18})*$' THEN
        RAISE EXCEPTION 'Bad list of stock numbers';
    END IF;
    stocks := string_to_array(istocks, ',')::bigint[];
    refusal := pl_sale_line_guard(iauction, isale_line);
    IF refusal <> '' THEN
        RETURN QUERY SELECT W.stock, 0::numeric, NULL::numeric, refusal
                     FROM unnest(stocks) WITH ORDINALITY AS W(stock, ord) ORDER BY W.ord;
        RETURN;
    END IF;
    RETURN QUERY
    SELECT V.stock,
           CASE WHEN V.car_id IS NULL OR R.why <> '' THEN 0 ELSE 1 END::numeric,
           V.car_stock::numeric,
           CASE WHEN V.car_id IS NULL THEN format('There is no Stock #%s in this pool.', V.stock)
                WHEN R.why <> '' THEN R.why
                WHEN V.car_stock <> V.stock THEN format('OK. Stock #%s (the DPV copy) will be placed.', V.car_stock)
                ELSE 'OK.' END
    FROM pl_sale_list_vehicles(stocks) V
    CROSS JOIN LATERAL (
        SELECT CASE
            WHEN V.car_id IS NULL THEN ''
            WHEN EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = V.car_id AND nvl(AI.is_sold, 0) = 1)
                THEN format('Stock #%s is sold.', V.car_stock)
            WHEN NOT admin AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.car_id AND nvl(I.action_pending, 1) = 0)
                THEN format('Stock #%s is closed.', V.car_stock)
            ELSE '' END AS why
    ) R
    ORDER BY V.ord;
END
$$;

-- The move of a list. Vehicles not yet in the auction, each named once, going to a free run
-- number that no other line of the list names, are placed together by two statements; every
-- other line goes through ufn_pl_addcar_to_sale_line in the list's order, as before. The
-- refused stock numbers come back as before (",1234,5678,"; "," when none), in the list's order.
CREATE OR REPLACE FUNCTION pl_addcars_to_sale_line(iresult_id bigint, iauction integer, isale_line integer, ipairs text)
RETURNS text
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    line text;
    parts text[];
    texts text[] := '{}';
    stocks bigint[] := '{}';
    places integer[] := '{}';
    together integer[];
    cars integer[];
    spots integer[];
    admin boolean := session_is_admin();
    refused text := '';
    refusal text;
BEGIN
    refusal := pl_sale_line_guard(iauction, isale_line);
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    FOREACH line IN ARRAY string_to_array(coalesce(ipairs, ''), E'\n') LOOP
        CONTINUE WHEN trim(line) = '';
        parts := string_to_array(line, E'\t');
        IF coalesce(parts[1], '') !~ '^\d{1,18}$' OR coalesce(parts[2], '') !~ '^\d{1,9}$' THEN
            RAISE EXCEPTION 'Bad list line "%"', left(line, 40);
        END IF;
        texts := texts || parts[1];
        stocks := stocks || parts[1]::bigint;
        places := places || parts[2]::integer;
    END LOOP;

    WITH L AS (
        SELECT V.ord, V.car_id, V.car_stock, places[V.ord] AS place,
               count(*) OVER (PARTITION BY V.car_id) AS car_uses,
               count(*) OVER (PARTITION BY places[V.ord]) AS place_uses
        FROM pl_sale_list_vehicles(stocks) V
    )
    SELECT array_agg(L.ord ORDER BY L.ord), array_agg(L.car_id ORDER BY L.ord), array_agg(L.place ORDER BY L.ord)
    INTO together, cars, spots
    FROM L
    WHERE L.car_id IS NOT NULL AND L.car_uses = 1 AND L.place_uses = 1 AND L.place BETWEEN 1 AND 999
      AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = iauction AND AI.inventory_id = L.car_id)
      AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = iauction
                      AND AI.sale_line_id = isale_line AND AI.seq_order = L.place)
      AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = L.car_id AND nvl(AI.is_sold, 0) = 1)
      AND (admin OR NOT EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = L.car_id AND nvl(I.action_pending, 1) = 0));
    together := coalesce(together, '{}');

    IF cardinality(together) > 0 THEN
        INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order)
        SELECT iauction, W.car, isale_line, W.spot FROM unnest(cars, spots) AS W(car, spot);
        UPDATE pl_inventory I SET auction_id = iauction WHERE I.id = ANY (cars);
    END IF;

    FOR i IN 1 .. coalesce(cardinality(stocks), 0) LOOP
        CONTINUE WHEN i = ANY (together);
        IF ufn_pl_addcar_to_sale_line(iauction, isale_line, stocks[i], places[i], 0, 0) <> '' THEN
            refused := refused || ',' || texts[i];
        END IF;
    END LOOP;
    refused := substr(refused || ',', 1, 4000);
    INSERT INTO app_result (id, result) VALUES (iresult_id, refused);
    RETURN refused;
END
$$;

REVOKE ALL ON FUNCTION pl_sale_list_vehicles(bigint[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_sale_list_vehicles(bigint[]) TO zelto_user, zelto_admin;
