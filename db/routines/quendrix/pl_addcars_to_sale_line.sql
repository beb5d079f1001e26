-- after: 0002_users_and_roles
-- The move of a list. Vehicles not yet in the auction, each named once, going to a free run
-- number that no other line of the list names, are placed together by two statements; every
-- other line goes through ufn_pl_addcar_to_sale_line in the list's order, as before. The
-- refused stock numbers come back as before (",1234,5678,"; "," when none), in the list's order.
CREATE OR REPLACE FUNCTION quendrix.pl_addcars_to_sale_line(iresult_id bigint, iauction bigint, isale_line bigint, ipairs text)
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line text;
    parts text[];
    texts text[] := '{}';
    stocks bigint[] := '{}';
    places integer[] := '{}';
    together integer[];
    cars bigint[];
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
      AND pl_sale_line_elsewhere(L.car_id, iauction) = ''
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_addcars_to_sale_line(iresult_id bigint, iauction bigint, isale_line bigint, ipairs text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_addcars_to_sale_line(iresult_id bigint, iauction bigint, isale_line bigint, ipairs text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_addcars_to_sale_line(iresult_id bigint, iauction bigint, isale_line bigint, ipairs text) TO zelto_user;
