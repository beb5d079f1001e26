-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_performance_charges(iauction_id bigint, isale_line_id bigint)
 RETURNS integer
 LANGUAGE sql
AS $function$ SELECT pl_performance_charges(iauction_id, isale_line_id, 'CLOSE SALE LINE') $function$;
REVOKE ALL ON FUNCTION quendrix.pl_performance_charges(iauction_id bigint, isale_line_id bigint) FROM PUBLIC;

CREATE OR REPLACE FUNCTION quendrix.pl_performance_charges(iauction_id bigint, isale_line_id bigint, ievent text)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    r record;
    coefficient numeric;
    amount numeric;
    written integer := 0;
BEGIN
    FOR r IN
        WITH due AS MATERIALIZED (
            SELECT E.inventory_id, E.sale_line_id, pl_sale_line_outcome(E) AS outcome, E.sale_amount, I.acv, I.location_state,
                   -- a vehicle entered without a run number counts as on a regular one
                   coalesce(pl_run_is_prime(E.auction_id, E.sale_line_id, E.seq_order), false) AS prime_run,
                   I.location_county, I.location_zip, I.location_id, I.filing_id, I.adjuster_id, O.company_id, C.id AS charge_id,
                   upper(btrim(C.formula_type)) AS formula, C.chargename, nvl(C.show_zero, 0) AS show_zero,
                   P.chargename AS parent_name, row_number() OVER (ORDER BY E.inventory_id, C.id) AS pos
            FROM pl_auction_inventory E
            JOIN pl_inventory I ON I.id = E.inventory_id
            LEFT JOIN pl_orgbox O ON O.id = I.filing_id
            JOIN pl_vfp_charge C ON C.vfp_id = I.vfp_id AND upper(btrim(C.event_trigger)) = ievent
            LEFT JOIN pl_fp_charge P ON P.id = C.fp_charge_id
            WHERE E.auction_id = iauction_id AND (isale_line_id IS NULL OR E.sale_line_id = isale_line_id))
        -- Every charge of the closing priced in one statement.
        SELECT D.*, X.price
        FROM due D
        LEFT JOIN pl_price_charges('VENDOR', ARRAY(
            SELECT ROW(D2.charge_id, ROW(D2.sale_amount, D2.acv, 0, 0, 0, D2.location_state, D2.location_county, D2.location_zip,
                                         D2.location_id, D2.sale_line_id, NULL, NULL, D2.prime_run)::pl_fee_facts)::pl_charge_item
            FROM due D2 ORDER BY D2.pos)) X ON X.item = D.pos
        ORDER BY D.pos
    LOOP
        -- A no-show fee is for a vehicle that was not auctioned.
        CONTINUE WHEN r.formula = 'NO SHOW' AND r.outcome <> 3;
        CONTINUE WHEN EXISTS (SELECT 1 FROM pl_inventory_charges X
                              WHERE X.inventory_id = r.inventory_id AND X.charge_type_id = 6 AND X.charge_name = r.chargename);
        amount := r.price;
        -- The vehicle's sale line's row for the parent charge compares the items of the
        -- vehicle's group (company, office or representative) of one outcome (or all) among
        -- the items the closing covers with its threshold.
        SELECT CASE WHEN n < S.threshold THEN S.if_less_flag WHEN n = S.threshold THEN S.if_equal_flag ELSE S.if_greater_flag END
        INTO coefficient
        FROM pl_vfp_sale_line S
        CROSS JOIN LATERAL (
            SELECT count(*) AS n
            FROM pl_auction_inventory E2
            JOIN pl_inventory I2 ON I2.id = E2.inventory_id
            LEFT JOIN pl_orgbox O2 ON O2.id = I2.filing_id
            WHERE E2.auction_id = iauction_id AND (isale_line_id IS NULL OR E2.sale_line_id = isale_line_id)
              AND (nvl(S.threshold_type_1, 0) = 0 OR pl_sale_line_outcome(E2) = S.threshold_type_1)
              AND CASE nvl(S.threshold_type_2, 0)
                      WHEN 1 THEN I2.filing_id IS NOT DISTINCT FROM r.filing_id
                      WHEN 2 THEN I2.adjuster_id IS NOT DISTINCT FROM r.adjuster_id
                      ELSE O2.company_id IS NOT DISTINCT FROM r.company_id END) G
        WHERE S.sale_line_id = r.sale_line_id AND upper(btrim(S.parent_name)) = upper(btrim(r.parent_name))
        ORDER BY S.id
        LIMIT 1;
        amount := round(coalesce(amount, 0) * coalesce(coefficient, 1), 2);
        coefficient := NULL;
        CONTINUE WHEN amount = 0 AND r.show_zero = 0;
        INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, closed_id, closed_sale_line_id)
        VALUES (r.inventory_id, 6, r.chargename, amount, iauction_id, isale_line_id);
        written := written + 1;
    END LOOP;
    RETURN written;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_performance_charges(iauction_id bigint, isale_line_id bigint, ievent text) FROM PUBLIC;
