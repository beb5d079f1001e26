-- after: 0043_car_editor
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
ALTER VIEW quendrix.v_pl_inventory_vfp SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_inventory_vfp FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory_vfp TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory_vfp TO zelto_user;
