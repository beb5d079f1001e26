-- What the intake documents (pickup orders, inventory sheets, sticker sets, guarantee letter
-- requests) read of a vehicle: the vehicle with its vendor, representative, office and pool, its
-- loss codes, the digits of fax numbers and the values its comments carry under a tag.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Fax numbers are read through ufn_string_strip (0092): the letters and digits of a number as typed.

-- The value a vehicle's comments give a tag such as "[LOSS_CAUSE]" up to a moment: the rest of
-- the line the tag starts in the latest comment that holds it (the tag included), or NULL. It
-- runs with the session's rights, so only comments the session may read count.
CREATE OR REPLACE FUNCTION pl_get_car_comment(inventory_id integer, at_time timestamp, tag text)
RETURNS varchar
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT substring(c.cmts FROM strpos(c.cmts, tag) FOR
                     coalesce(nullif(strpos(substring(c.cmts FROM strpos(c.cmts, tag)), chr(13)), 0),
                              nullif(strpos(substring(c.cmts FROM strpos(c.cmts, tag)), chr(10)), 0),
                              length(c.cmts) + 1) - 1)
    FROM pl_inventory_comment c
    WHERE c.assignment_id = pl_get_car_comment.inventory_id
      AND c.added_date <= at_time
      AND strpos(c.cmts, tag) > 0
    ORDER BY c.added_date DESC, c.id DESC
    LIMIT 1
$$;
GRANT EXECUTE ON FUNCTION pl_get_car_comment(integer, timestamp, text) TO zelto_user, zelto_admin;

-- The loss codes of each vehicle from its damage marks.
CREATE OR REPLACE VIEW vw_pl_loss_codes WITH (security_invoker = true) AS
SELECT i.id AS inventory_id, l.short_description AS loss_code, l.full_description AS loss_code_full
FROM pl_inventory i
CROSS JOIN LATERAL get_loss_codes(
    collision => i.collision, front => i.front, right_front => i.right_front, left_front => i.left_front,
    rear => i.rear, right_rear => i.right_rear, left_rear => i.left_rear, right_side => i.right_side,
    left_side => i.left_side, all_over => i.all_over, undercarriage => i.undercarriage, roll => i.roll,
    fire => i.fire, engine_burn => i.engine_burn, interior_burn => i.interior_burn, total_burn => i.total_burn,
    hail => i.hail, water => i.water, fresh_water => i.fresh_water, salt_water => i.salt_water, theft => i.theft,
    stripped => i.stripped, vandalized => i.vandalized, operable => i.operable, non_operable => i.non_operable,
    primary_damage => i.primary_damage) l;

-- A vehicle with the names and addresses its documents print. The vendor is the company of the
-- office the vehicle is filed under.
CREATE OR REPLACE VIEW vw_pl_assignment_vendor WITH (security_invoker = true) AS
SELECT i.*,
       i.claim_num AS claim_number,
       i.lot_row AS row_name,
       o.company_id AS vendor_id,
       v.name AS vendor_name, v.email AS vendor_email, ufn_string_strip(v.fax) AS vendor_fax,
       o.name AS filing_entity_name, o.email AS filing_email, ufn_string_strip(o.fax) AS filing_fax,
       a.name AS adjuster_name, a.email AS adjuster_email, ufn_string_strip(a.fax) AS adjuster_fax,
       p.name AS pool_name, p.fax_suffix AS pool_fax_suffix
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id
LEFT JOIN pl_orgbox o ON o.id = i.filing_id
LEFT JOIN pl_company v ON v.id = o.company_id
LEFT JOIN pl_orgbox a ON a.id = i.adjuster_id;
