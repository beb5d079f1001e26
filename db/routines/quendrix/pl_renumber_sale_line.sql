-- after: 0002_users_and_roles
-- Gives the vehicles of a sale line their new places in one transaction: each line of
-- ipositions is "inventory<TAB>sale line<TAB>position". The line's positions are first raised
-- by 10000 so that no new position meets an old one; any refusal undoes the whole change.
CREATE OR REPLACE FUNCTION quendrix.pl_renumber_sale_line(iauction bigint, isale_line bigint, ipositions text)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line text;
    parts text[];
    refusal text;
    target bigint;
    n integer;
    cars bigint[] := '{}';
    lines bigint[] := '{}';
    places integer[] := '{}';
BEGIN
    refusal := pl_sale_line_guard(iauction, isale_line);
    IF refusal <> '' THEN
        RAISE EXCEPTION '%', refusal;
    END IF;
    FOREACH line IN ARRAY string_to_array(coalesce(ipositions, ''), E'\n') LOOP
        CONTINUE WHEN trim(line) = '';
        parts := string_to_array(line, E'\t');
        IF coalesce(parts[1], '') !~ '^\d{1,18}$' OR coalesce(parts[2], '') !~ '^\d{1,18}$'
           OR coalesce(parts[3], '') !~ '^\d{1,9}$' THEN
            RAISE EXCEPTION 'Bad renumbering line "%"', left(line, 40);
        END IF;
        IF parts[3]::integer NOT BETWEEN 1 AND 999 THEN
            RAISE EXCEPTION 'New Run # % is not from 1 to 999', parts[3];
        END IF;
        cars := cars || parts[1]::bigint;
        lines := lines || parts[2]::bigint;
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_renumber_sale_line(iauction bigint, isale_line bigint, ipositions text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_renumber_sale_line(iauction bigint, isale_line bigint, ipositions text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_renumber_sale_line(iauction bigint, isale_line bigint, ipositions text) TO zelto_user;
