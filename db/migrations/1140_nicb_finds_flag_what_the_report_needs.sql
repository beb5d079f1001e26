-- The Locate tab's NICB finds list the vehicles whose data the NICB report cannot use, to be
-- corrected in the car editor (its Elec.Info tab) or, for the insurer's code, in the office's
-- editor. The flags of the Locate view found nothing for a bad type or a missing office code,
-- and a make flag that looked at the year and the maker's name instead of the NICB make:
--   bad_nicb_type    the salvage kind is missing or none of the eight (0 to 7)
--   bad_nicb_make    the NICB make is missing or not a code of the NICB make list
--   bad_nicb_inscode the vehicle's office has no NICB code
-- The view is made again (its vehicle columns are read afresh) with the same names and rights.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP VIEW v_pl_locate;

CREATE VIEW v_pl_locate WITH (security_invoker = true) AS
SELECT I.*,
       VC.name AS vendor_name,
       F.name AS filing_entity_name,
       A.name AS adjuster_name,
       B.name AS buyer_name,
       L.short_name AS yard_name,
       CASE WHEN I.sale_date IS NOT NULL AND I.paid_date IS NULL THEN 1 ELSE 0 END AS buyer_unpaid,
       CASE WHEN I.paid_date IS NOT NULL AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_los,
       CASE WHEN I.offlot_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS offlot_notclosed,
       CASE WHEN nvl(I.never_pickedup, 0) <> 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_never_pickup,
       CASE WHEN nvl(I.return_vehicle, 0) <> 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_return_vehicle,
       CASE WHEN I.aband_vendor_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS new_aband_vendor,
       CASE WHEN I.aband_application_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS new_aband_application,
       CASE WHEN btrim(coalesce(I.nicb_make, '')) = ''
                 OR NOT EXISTS (SELECT 1 FROM pl_nicb_make M WHERE M.code = btrim(I.nicb_make)) THEN 1 ELSE 0 END
           AS bad_nicb_make,
       CASE WHEN I.nicb_type IS NULL OR I.nicb_type NOT BETWEEN 0 AND 7 THEN 1 ELSE 0 END AS bad_nicb_type,
       CASE WHEN btrim(coalesce(F.nicb_code, '')) = '' THEN 1 ELSE 0 END AS bad_nicb_inscode
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_location L ON L.id = I.location_id;

GRANT SELECT ON v_pl_locate TO zelto_user, zelto_admin;
