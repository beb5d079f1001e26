-- An auction closes as a whole (pl_auction.closed_date), which charges its vehicles the "Close
-- Auction" charges of their plans, as a sale line's closing does with "Close Sale Line" ones.
-- Each performance charge keeps the closing that wrote it (closed_id: the auction;
-- closed_sale_line_id: the sale line, empty for the auction's closing), so reopening takes back
-- what that closing wrote, except on vehicles whose vendor is billed already.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_auction ADD COLUMN IF NOT EXISTS closed_date timestamp;
ALTER TABLE pl_inventory_charges
    ADD COLUMN IF NOT EXISTS closed_id integer,
    ADD COLUMN IF NOT EXISTS closed_sale_line_id integer;
CREATE INDEX pl_inventory_charges_closed_ix ON pl_inventory_charges (closed_id, closed_sale_line_id) WHERE closed_id IS NOT NULL;

-- Writes the performance charges of one event ('CLOSE SALE LINE' for one sale line of the
-- auction, 'CLOSE AUCTION' with no sale line for all of them) as auction charges (type 6); a
-- vehicle that already has a charge of the name keeps it. Returns the number of charges written.
CREATE FUNCTION pl_performance_charges(iauction_id integer, isale_line_id integer, ievent text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    coefficient numeric;
    amount numeric;
    written integer := 0;
BEGIN
    FOR r IN
        SELECT E.inventory_id, E.sale_line_id, pl_sale_line_outcome(E) AS outcome, E.sale_amount, I.acv, I.location_state,
               I.location_county, I.location_zip, I.location_id, I.filing_id, I.adjuster_id, O.company_id, C.id AS charge_id,
               upper(btrim(C.formula_type)) AS formula, C.chargename, nvl(C.show_zero, 0) AS show_zero, P.chargename AS parent_name
        FROM pl_auction_inventory E
        JOIN pl_inventory I ON I.id = E.inventory_id
        LEFT JOIN pl_orgbox O ON O.id = I.filing_id
        JOIN pl_vfp_charge C ON C.vfp_id = I.vfp_id AND upper(btrim(C.event_trigger)) = ievent
        LEFT JOIN pl_fp_charge P ON P.id = C.fp_charge_id
        WHERE E.auction_id = iauction_id AND (isale_line_id IS NULL OR E.sale_line_id = isale_line_id)
        ORDER BY E.inventory_id, C.id
    LOOP
        -- A no-show fee is for a vehicle that was not auctioned.
        CONTINUE WHEN r.formula = 'NO SHOW' AND r.outcome <> 3;
        CONTINUE WHEN EXISTS (SELECT 1 FROM pl_inventory_charges X
                              WHERE X.inventory_id = r.inventory_id AND X.charge_type_id = 6 AND X.charge_name = r.chargename);
        amount := pl_price_charge('VENDOR', r.charge_id,
                                  ROW(r.sale_amount, r.acv, 0, 0, 0, r.location_state, r.location_county, r.location_zip,
                                      r.location_id, r.sale_line_id, NULL, NULL, false)::pl_fee_facts);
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
$$;

CREATE OR REPLACE FUNCTION pl_performance_charges(iauction_id integer, isale_line_id integer) RETURNS integer
LANGUAGE sql AS $$ SELECT pl_performance_charges(iauction_id, isale_line_id, 'CLOSE SALE LINE') $$;

-- Takes back what one closing wrote (the auction's when isale_line_id is null), but not from a
-- vehicle whose vendor is billed: its invoice shows those charges already.
CREATE FUNCTION pl_remove_performance_charges(iauction_id integer, isale_line_id integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    removed integer;
BEGIN
    DELETE FROM pl_inventory_charges X
    USING pl_inventory I
    WHERE I.id = X.inventory_id AND X.closed_id = iauction_id
      AND X.closed_sale_line_id IS NOT DISTINCT FROM isale_line_id AND I.vendor_billed_date IS NULL;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END
$$;

REVOKE ALL ON FUNCTION pl_performance_charges(integer, integer, text), pl_remove_performance_charges(integer, integer)
    FROM PUBLIC;

-- Closing writes, reopening takes back; both are the pool's own work, whatever rights the
-- closing session has on charges.
CREATE OR REPLACE FUNCTION pl_auction_sale_line_closed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF NEW.closed_date IS NOT NULL THEN
        PERFORM pl_performance_charges(NEW.auction_id, NEW.sale_line_id, 'CLOSE SALE LINE');
    ELSE
        PERFORM pl_remove_performance_charges(NEW.auction_id, NEW.sale_line_id);
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER pl_auction_sale_line_closed ON pl_auction_sale_line;
CREATE TRIGGER pl_auction_sale_line_closed
    AFTER UPDATE OF closed_date ON pl_auction_sale_line
    FOR EACH ROW WHEN ((OLD.closed_date IS NULL) <> (NEW.closed_date IS NULL))
    EXECUTE FUNCTION pl_auction_sale_line_closed();

CREATE FUNCTION pl_auction_closed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF NEW.closed_date IS NOT NULL THEN
        PERFORM pl_performance_charges(NEW.id, NULL, 'CLOSE AUCTION');
    ELSE
        PERFORM pl_remove_performance_charges(NEW.id, NULL);
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER pl_auction_closed
    AFTER UPDATE OF closed_date ON pl_auction
    FOR EACH ROW WHEN ((OLD.closed_date IS NULL) <> (NEW.closed_date IS NULL))
    EXECUTE FUNCTION pl_auction_closed();
