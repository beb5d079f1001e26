-- What the accounting exchange reads of a vehicle: the total of its charges (the invoice lines it
-- sends) and the vendor's advance prepaids on it (the payments applied to that invoice). Both
-- read through the row policies, so a vehicle of another pool answers 0 as a missing one would.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION get_all_charges(iid numeric) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce(sum(C.amount), 0)
    FROM pl_inventory_charges C
    JOIN pl_inventory I ON I.id = C.inventory_id
    WHERE C.inventory_id = iid
$$;
REVOKE ALL ON FUNCTION get_all_charges(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION get_all_charges(numeric) TO zelto_user, zelto_admin;

-- Advance prepaids (vendor payments of type 2), money in counted positive and money out negative.
CREATE OR REPLACE FUNCTION get_adv_charges_paid(iid numeric) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT coalesce(sum(CASE WHEN coalesce(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0)
    FROM pl_vendor_payment P
    JOIN pl_inventory I ON I.id = P.inventory_id AND I.pool_id = P.pool_id
    WHERE P.inventory_id = iid AND P.type = 2
$$;
REVOKE ALL ON FUNCTION get_adv_charges_paid(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION get_adv_charges_paid(numeric) TO zelto_user, zelto_admin;
