-- The block ticket and the bill of sale of a vehicle that is not sold (a conditional sale waiting
-- for the seller, a no sale) printed a total due made of its fees: a buyer owes nothing for a
-- vehicle he has not bought. The total is printed for a sold vehicle only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DO $$
DECLARE
    was text := 'pl_sale_total_due(AI) AS TOTAL_DUE';
    becomes text := 'CASE WHEN nvl(AI.is_sold, 0) > 0 THEN pl_sale_total_due(AI) END AS TOTAL_DUE';
    changed integer;
BEGIN
    UPDATE qx_string
    SET svalue = replace(svalue, was, becomes), svalue1 = replace(svalue1, was, becomes),
        svalue2 = replace(svalue2, was, becomes), svalue3 = replace(svalue3, was, becomes)
    WHERE stringtype = 18 AND skey = '*' AND upper(sdesc) IN ('BLOCKTICKET.FRF', 'BILLOFSALE.FRF')
      AND concat(svalue, svalue1, svalue2, svalue3) LIKE '%' || was || '%';
    GET DIAGNOSTICS changed = ROW_COUNT;
    IF changed <> 2 THEN
        RAISE EXCEPTION 'the block ticket and bill of sale texts were not found as expected (% changed)', changed;
    END IF;
END
$$;
