-- The Assignments tab over a large pool. The list's condition "nvl(action_pending, 0) = 1" hid
-- the waiting vehicles' partial index from the planner: it read every vehicle, guessed a few
-- dozen rows and sorted the wide rows on disk. Written as "action_pending = 1" (the same rows:
-- a missing flag is not 1) the index hands over the pool's waiting vehicles already in stock
-- number order.
-- The fee plan a vehicle's criteria select is asked once per listed vehicle ("Wrong VFP ..."):
-- the vendor of the vehicle's office is now looked up by its key inside that question instead
-- of joining the office table, which the planner hashed whole on every call.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Open vehicles waiting for their pickup. bad_office is 1 when the vehicle has both a
-- representative and an office and the office is not one the representative reports to.
CREATE OR REPLACE VIEW v_pl_assignments WITH (security_invoker = true) AS
SELECT I.*,
       Z.name AS zone_name,
       R.name AS route_name,
       A.name AS adjuster_name, A.email AS adjuster_email, A.phone AS adjuster_phone, A.fax AS adjuster_fax,
       F.name AS filing_entity_name, F.city AS filing_entity_city, F.state AS filing_entity_state,
       VC.name AS vendor_name,
       (trunc(sysdate())::date - trunc(nvl(I.call_date, I.created_date))::date) AS age,
       CASE WHEN I.adjuster_id IS NOT NULL AND I.filing_id IS NOT NULL
                 AND NOT EXISTS (SELECT 1 FROM pl_orgbox_relationship OR1
                                 WHERE OR1.child_orgbox_id = I.adjuster_id AND OR1.parent_orgbox_id = I.filing_id)
            THEN 1 ELSE 0 END AS bad_office,
       L.short_name AS yard_name,
       P.plan_code AS vfp_code, P.plan_name AS vfp_name
FROM pl_inventory I
LEFT JOIN pl_zone Z ON Z.id = I.zone_id
LEFT JOIN pl_route R ON R.id = I.route_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_vfp P ON P.id = I.vfp_id
WHERE I.action_pending = 1 AND I.pickup_date IS NULL;
GRANT SELECT ON v_pl_assignments TO zelto_user, zelto_admin;

-- The fee plan a vehicle's vendor, office, value and age select: the vendor's first active,
-- not manual-only plan in its matching order whose dates, ACV and age take the vehicle and whose
-- offices (when it lists any) include the vehicle's office.
CREATE OR REPLACE VIEW v_pl_inventory_vfp WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.vfp_id, nvl(I.vfp_id_manually_set, 0) AS vfp_id_manually_set,
       (SELECT P.id
        FROM pl_vfp P
        WHERE P.vendor_id = (SELECT F.company_id FROM pl_orgbox F WHERE F.id = I.filing_id)
          AND nvl(P.active, 0) = 1
          AND nvl(P.only_manual, 0) = 0
          AND (P.startdate IS NULL OR P.startdate <= coalesce(I.created_date, localtimestamp))
          AND (P.enddate IS NULL OR P.enddate >= coalesce(I.created_date, localtimestamp))
          AND (P.acvmin IS NULL OR nvl(I.acv, 0) >= P.acvmin)
          AND (P.acvmax IS NULL OR nvl(I.acv, 0) <= P.acvmax)
          AND (P.agemin IS NULL OR extract(year FROM localtimestamp) - nvl(I.year, 0) >= P.agemin)
          AND (P.agemax IS NULL OR extract(year FROM localtimestamp) - nvl(I.year, 0) <= P.agemax)
          AND (NOT EXISTS (SELECT 1 FROM pl_vfp_office O WHERE O.vfp_id = P.id)
               OR EXISTS (SELECT 1 FROM pl_vfp_office O WHERE O.vfp_id = P.id AND O.office_id = I.filing_id))
        ORDER BY nvl(P.matching_order, 0), P.id
        LIMIT 1) AS caclulated_vfp_id
FROM pl_inventory I;
GRANT SELECT ON v_pl_inventory_vfp TO zelto_user, zelto_admin;

-- The question takes the vendor's plans in matching order and stops at the first that fits; in
-- that order from the index, no plan list is sorted per vehicle.
CREATE INDEX IF NOT EXISTS pl_vfp_choice_ix ON pl_vfp (vendor_id, (nvl(matching_order, 0)), id);
