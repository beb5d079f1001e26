-- The destination pool edits the network vehicle it handles: its description, claim, condition
-- and value, and its representative and office. The vehicle stays a row of the origin pool, whose
-- row policy keeps the destination out, so the change goes through one function that checks the
-- destination itself. The change history is written by the vehicle's trigger, as for any edit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ichanged names the fields the user changed (comma-separated, of the parameters' field names);
-- only those are written, so a field someone else changed meanwhile keeps their value, as a
-- local vehicle's editor writes only its changed columns. The office and the representative
-- must belong to a vendor of the vendor domain of the vehicle's origin or destination pool, and
-- the representative to the office's vendor.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.update_network_car(
    icarid integer, ichanged varchar,
    iyear pl_inventory.year%TYPE, imake pl_inventory.make%TYPE, imodel pl_inventory.model%TYPE,
    icolor pl_inventory.color%TYPE, ivin pl_inventory.vin%TYPE, ialtstocknum pl_inventory.alt_stock_num%TYPE,
    iclaimnum pl_inventory.claim_num%TYPE, iinsured pl_inventory.insured%TYPE, iclaimant pl_inventory.claimant%TYPE,
    imileage pl_inventory.mileage_current%TYPE, iprimarydamage pl_inventory.primary_damage%TYPE,
    ikeys pl_inventory.keys%TYPE, ioperable pl_inventory.operable%TYPE, iacv pl_inventory.acv%TYPE,
    iminimumbid pl_inventory.minimum_bid%TYPE, ititlenum pl_inventory.title_num%TYPE,
    ifilingid pl_inventory.filing_id%TYPE, iadjusterid pl_inventory.adjuster_id%TYPE)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    fields text[] := string_to_array(upper(replace(nvl(ichanged, ''::varchar), ' ', '')), ',');
    known constant text[] := ARRAY['YEAR', 'MAKE', 'MODEL', 'COLOR', 'VIN', 'ALT_STOCK_NUM', 'CLAIM_NUM', 'INSURED',
                                   'CLAIMANT', 'MILEAGE_CURRENT', 'PRIMARY_DAMAGE', 'KEYS', 'OPERABLE', 'ACV',
                                   'MINIMUM_BID', 'TITLE_NUM', 'FILING_ID', 'ADJUSTER_ID'];
    unknown text;
    office_company integer;
    office_id integer;
    rep_id integer;
BEGIN
    fields := array_remove(fields, '');
    IF cardinality(fields) = 0 THEN
        RETURN;
    END IF;
    SELECT f INTO unknown FROM unnest(fields) f WHERE f <> ALL (known) LIMIT 1;
    IF unknown IS NOT NULL THEN
        RAISE EXCEPTION 'The field % of a network vehicle cannot be changed here.', unknown
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    office_id := car.filing_id;
    rep_id := car.adjuster_id;
    IF 'FILING_ID' = ANY (fields) THEN
        office_id := ifilingid;
    END IF;
    IF 'ADJUSTER_ID' = ANY (fields) THEN
        rep_id := iadjusterid;
    END IF;
    IF 'FILING_ID' = ANY (fields) OR 'ADJUSTER_ID' = ANY (fields) THEN
        SELECT o.company_id INTO office_company
        FROM pl_orgbox o
        JOIN pl_company c ON c.id = o.company_id AND nvl(c.is_vendor, 1) <> 0
        WHERE o.id = office_id
          AND c.domain_id IN (SELECT p.vendor_domain_id FROM pl_pool p WHERE p.id IN (car.pool_id, car.dovrel_pool_id));
        IF office_company IS NULL THEN
            RAISE EXCEPTION 'The office is not one of a vendor of this network''s domains.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF rep_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pl_orgbox r WHERE r.id = rep_id AND r.company_id = office_company) THEN
            RAISE EXCEPTION 'The representative is not one of the office''s vendor.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    UPDATE pl_inventory SET
        year = CASE WHEN 'YEAR' = ANY (fields) THEN iyear ELSE year END,
        make = CASE WHEN 'MAKE' = ANY (fields) THEN imake ELSE make END,
        model = CASE WHEN 'MODEL' = ANY (fields) THEN imodel ELSE model END,
        color = CASE WHEN 'COLOR' = ANY (fields) THEN icolor ELSE color END,
        vin = CASE WHEN 'VIN' = ANY (fields) THEN ivin ELSE vin END,
        alt_stock_num = CASE WHEN 'ALT_STOCK_NUM' = ANY (fields) THEN ialtstocknum ELSE alt_stock_num END,
        claim_num = CASE WHEN 'CLAIM_NUM' = ANY (fields) THEN iclaimnum ELSE claim_num END,
        insured = CASE WHEN 'INSURED' = ANY (fields) THEN iinsured ELSE insured END,
        claimant = CASE WHEN 'CLAIMANT' = ANY (fields) THEN iclaimant ELSE claimant END,
        mileage_current = CASE WHEN 'MILEAGE_CURRENT' = ANY (fields) THEN imileage ELSE mileage_current END,
        primary_damage = CASE WHEN 'PRIMARY_DAMAGE' = ANY (fields) THEN iprimarydamage ELSE primary_damage END,
        keys = CASE WHEN 'KEYS' = ANY (fields) THEN ikeys ELSE keys END,
        operable = CASE WHEN 'OPERABLE' = ANY (fields) THEN ioperable ELSE operable END,
        acv = CASE WHEN 'ACV' = ANY (fields) THEN iacv ELSE acv END,
        minimum_bid = CASE WHEN 'MINIMUM_BID' = ANY (fields) THEN iminimumbid ELSE minimum_bid END,
        title_num = CASE WHEN 'TITLE_NUM' = ANY (fields) THEN ititlenum ELSE title_num END,
        filing_id = CASE WHEN 'FILING_ID' = ANY (fields) THEN ifilingid ELSE filing_id END,
        adjuster_id = CASE WHEN 'ADJUSTER_ID' = ANY (fields) THEN iadjusterid ELSE adjuster_id END
    WHERE id = car.id;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.update_network_car FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.update_network_car TO zelto_user, zelto_admin;
