-- Sale lines filled and renumbered from scanned or pasted lists of stock numbers: the check of
-- one stock number, the placing of one by stock number, the move of a whole list in one call
-- that hands back the refused stock numbers through the result scratch table, and the
-- renumbering of a sale line in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The placing routines look up a line's positions (the last one, a taken one) for every vehicle
-- of a list.
CREATE INDEX pl_auction_inventory_line_pos_ix ON pl_auction_inventory (auction_id, sale_line_id, seq_order);

-- Texts that a server routine hands back to the client under an id the client took before.
CREATE SEQUENCE seq_app_result;
CREATE TABLE app_result (
    id bigint PRIMARY KEY,
    pool_id integer NOT NULL DEFAULT quendrix.session_pool_id() REFERENCES pl_pool (id),
    result varchar(4000)
);
SELECT public.restrict_to_pool('app_result', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('app_result', 'pool');
GRANT SELECT, INSERT, DELETE ON app_result TO zelto_user, zelto_admin;
GRANT USAGE, SELECT ON SEQUENCE seq_app_result TO zelto_user, zelto_admin;

-- The pool's vehicle that a stock number places: the vehicle itself, or its copy ("100" in
-- front of the stock number) once its DPV was paid or when only the copy exists. Null: none.
CREATE FUNCTION pl_sale_line_vehicle_of(ictrl_num bigint, OUT inventory_id integer, OUT ctrl_num bigint)
LANGUAGE plpgsql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    paid timestamp;
BEGIN
    SELECT I.id, I.ctrl_num, I.dpv_paid_date INTO inventory_id, ctrl_num, paid
    FROM pl_inventory I WHERE I.ctrl_num = ictrl_num ORDER BY I.id LIMIT 1;
    IF (inventory_id IS NOT NULL AND paid IS NULL) OR ictrl_num NOT BETWEEN 1 AND 999999999999999 THEN
        RETURN;
    END IF;
    SELECT I.id, I.ctrl_num INTO inventory_id, ctrl_num
    FROM pl_inventory I WHERE I.ctrl_num = ('100' || ictrl_num::text)::bigint ORDER BY I.id LIMIT 1;
    IF inventory_id IS NULL THEN
        -- No copy: a paid vehicle is still itself.
        SELECT I.id, I.ctrl_num INTO inventory_id, ctrl_num
        FROM pl_inventory I WHERE I.ctrl_num = ictrl_num ORDER BY I.id LIMIT 1;
    END IF;
END
$$;

-- Why the vehicle cannot go into a sale line at all, empty when it can: it is sold, or it is
-- closed (which only the administrator tier may change).
CREATE FUNCTION pl_sale_list_refusal(iinventory integer, ictrl_num bigint) RETURNS text
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    SELECT CASE
        WHEN EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = iinventory AND nvl(AI.is_sold, 0) = 1)
            THEN format('Stock #%s is sold.', ictrl_num)
        WHEN EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iinventory AND nvl(I.action_pending, 1) = 0)
             AND NOT session_is_admin()
            THEN format('Stock #%s is closed.', ictrl_num)
        ELSE '' END
$$;

-- Whether the vehicle of that stock number may go into the sale line, without placing it.
CREATE FUNCTION usp_pl_test_addcar_to_sale(auctionid integer, salelineid integer, ctrlnum bigint,
                                           OUT ready_set numeric, OUT new_ctrl_num numeric, OUT test_desc text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    car record;
    refusal text;
BEGIN
    ready_set := 0;
    refusal := pl_sale_line_guard(auctionid, salelineid);
    IF refusal <> '' THEN
        test_desc := refusal;
        RETURN;
    END IF;
    SELECT * INTO car FROM pl_sale_line_vehicle_of(ctrlnum);
    IF car.inventory_id IS NULL THEN
        test_desc := format('There is no Stock #%s in this pool.', ctrlnum);
        RETURN;
    END IF;
    new_ctrl_num := car.ctrl_num;
    test_desc := pl_sale_list_refusal(car.inventory_id, car.ctrl_num);
    IF test_desc <> '' THEN
        RETURN;
    END IF;
    ready_set := 1;
    test_desc := CASE WHEN car.ctrl_num <> ctrlnum THEN format('OK. Stock #%s (the DPV copy) will be placed.', car.ctrl_num)
                      ELSE 'OK.' END;
END
$$;

-- The same check for a whole list in one call: one row per stock number of istocks (digits
-- separated by commas) in the order given.
CREATE FUNCTION pl_test_addcars_to_sale(iauction integer, isale_line integer, istocks text)
RETURNS TABLE (ctrl_num bigint, ready_set numeric, new_ctrl_num numeric, test_desc text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    stock text;
    answer record;
BEGIN
    IF coalesce(istocks, '') !~ '^\d{1,18}(,\d{1,18})*$' THEN
        RAISE EXCEPTION 'Bad list of stock numbers';
    END IF;
    FOREACH stock IN ARRAY string_to_array(istocks, ',') LOOP
        SELECT * INTO answer FROM usp_pl_test_addcar_to_sale(iauction, isale_line, stock::bigint);
        ctrl_num := stock::bigint;
        ready_set := answer.ready_set;
        new_ctrl_num := answer.new_ctrl_num;
        test_desc := answer.test_desc;
        RETURN NEXT;
    END LOOP;
END
$$;

-- Places the vehicle of that stock number at that position of the sale line (a taken position is
-- refused); empty when placed, the refusal otherwise. The fifth and sixth values are not used.
CREATE FUNCTION ufn_pl_addcar_to_sale_line(iauction integer, isale_line integer, ictrl_num bigint, iposition integer,
                                           iflag integer, icounter integer)
RETURNS text
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    car integer;
    refusal text;
BEGIN
    SELECT inventory_id INTO car FROM pl_sale_line_vehicle_of(ictrl_num);
    IF car IS NULL THEN
        RETURN format('There is no Stock #%s in this pool.', ictrl_num);
    END IF;
    refusal := pl_sale_list_refusal(car, ictrl_num);
    IF refusal <> '' THEN
        RETURN refusal;
    END IF;
    -- The placing routine reports its refusals; anything it raises ends the whole move, so a
    -- list of hundreds takes no subtransaction per vehicle.
    SELECT error_message INTO refusal FROM usp_pl_addcar_to_sale_line(iauction, isale_line, car, iposition, 0);
    RETURN coalesce(refusal, '');
END
$$;

-- Moves a list into the sale line: each line of ipairs is "stock<TAB>position", placed in turn.
-- The refused stock numbers come back between commas (",1234,5678,"; just "," when none) and
-- are kept in app_result under iresult_id for the client to read.
CREATE FUNCTION pl_addcars_to_sale_line(iresult_id bigint, iauction integer, isale_line integer, ipairs text)
RETURNS text
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    line text;
    parts text[];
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
        IF ufn_pl_addcar_to_sale_line(iauction, isale_line, parts[1]::bigint, parts[2]::integer, 0, 0) <> '' THEN
            refused := refused || ',' || parts[1];
        END IF;
    END LOOP;
    refused := substr(refused || ',', 1, 4000);
    INSERT INTO app_result (id, result) VALUES (iresult_id, refused);
    RETURN refused;
END
$$;

-- Gives the vehicles of a sale line their new places in one transaction: each line of
-- ipositions is "inventory<TAB>sale line<TAB>position". The line's positions are first raised
-- by 10000 so that no new position meets an old one; any refusal undoes the whole change.
CREATE FUNCTION pl_renumber_sale_line(iauction integer, isale_line integer, ipositions text)
RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    line text;
    parts text[];
    refusal text;
    target integer;
    n integer;
    cars integer[] := '{}';
    lines integer[] := '{}';
    places integer[] := '{}';
BEGIN
    refusal := pl_sale_line_guard(iauction, isale_line);
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    FOREACH line IN ARRAY string_to_array(coalesce(ipositions, ''), E'\n') LOOP
        CONTINUE WHEN trim(line) = '';
        parts := string_to_array(line, E'\t');
        IF coalesce(parts[1], '') !~ '^\d{1,9}$' OR coalesce(parts[2], '') !~ '^\d{1,9}$'
           OR coalesce(parts[3], '') !~ '^\d{1,9}$' THEN
            RAISE EXCEPTION 'Bad renumbering line "%"', left(line, 40);
        END IF;
        IF parts[3]::integer NOT BETWEEN 1 AND 999 THEN
            RAISE EXCEPTION 'New Run # % is not from 1 to 999', parts[3];
        END IF;
        cars := cars || parts[1]::integer;
        lines := lines || parts[2]::integer;
        places := places || parts[3]::integer;
    END LOOP;
    SELECT W.seq_order INTO n FROM unnest(lines, places) AS W(sale_line_id, seq_order)
    GROUP BY W.sale_line_id, W.seq_order HAVING count(*) > 1 LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'New Run # % is given twice', n;
    END IF;
    FOR target IN SELECT DISTINCT L FROM unnest(lines) AS L WHERE L <> isale_line ORDER BY 1 LOOP
        refusal := pl_sale_line_guard(iauction, target);
        IF refusal <> '' THEN
            RAISE EXCEPTION '%', refusal;
        END IF;
    END LOOP;
    IF EXISTS (SELECT 1 FROM unnest(cars) AS W(inventory_id) LEFT JOIN pl_auction_inventory AI
               ON AI.auction_id = iauction AND AI.inventory_id = W.inventory_id AND AI.sale_line_id = isale_line
               WHERE AI.inventory_id IS NULL) THEN
        RAISE EXCEPTION 'A vehicle of the list is not on this sale line';
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(cars, lines, places) AS W(inventory_id, sale_line_id, seq_order)
               JOIN pl_auction_inventory AI ON AI.auction_id = iauction AND AI.inventory_id = W.inventory_id
               WHERE nvl(AI.is_sold, 0) = 1 AND (AI.seq_order <> W.seq_order OR AI.sale_line_id <> W.sale_line_id)) THEN
        RAISE EXCEPTION 'A sold vehicle keeps its run number';
    END IF;
    UPDATE pl_auction_inventory SET seq_order = seq_order + 10000
    WHERE auction_id = iauction AND sale_line_id = isale_line AND seq_order BETWEEN 1 AND 999;
    UPDATE pl_auction_inventory AI SET seq_order = W.seq_order, sale_line_id = W.sale_line_id
    FROM unnest(cars, lines, places) AS W(inventory_id, sale_line_id, seq_order)
    WHERE AI.auction_id = iauction AND AI.inventory_id = W.inventory_id;
    SELECT AI.seq_order INTO n FROM pl_auction_inventory AI
    WHERE AI.auction_id = iauction AND AI.seq_order BETWEEN 1 AND 999 AND AI.sale_line_id = ANY (lines)
    GROUP BY AI.sale_line_id, AI.seq_order HAVING count(*) > 1 LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Run #% is taken in that sale line', n;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = iauction AND AI.sale_line_id = isale_line
               AND AI.seq_order > 10000) THEN
        RAISE EXCEPTION 'Every vehicle of the sale line needs a new Run #';
    END IF;
END
$$;

DO $$
DECLARE
    f text;
BEGIN
    FOREACH f IN ARRAY ARRAY[
        'pl_sale_line_vehicle_of(bigint)',
        'pl_sale_list_refusal(integer, bigint)',
        'usp_pl_test_addcar_to_sale(integer, integer, bigint)',
        'pl_test_addcars_to_sale(integer, integer, text)',
        'ufn_pl_addcar_to_sale_line(integer, integer, bigint, integer, integer, integer)',
        'pl_addcars_to_sale_line(bigint, integer, integer, text)',
        'pl_renumber_sale_line(integer, integer, text)']
    LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION quendrix.%s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION quendrix.%s TO zelto_user, zelto_admin', f);
    END LOOP;
END
$$;
