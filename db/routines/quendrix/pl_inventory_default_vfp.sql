-- after: 0059_vendor_companies
-- A vehicle stored without a fee plan takes its vendor's default: the default plan of its office,
-- else that of the office's company (the non-vehicle defaults for a non-vehicle item). Only an
-- active plan of that company, or a global plan of the company's domain, is taken.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_default_vfp()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    nv boolean := coalesce(NEW.not_vehicle, 0) <> 0;
BEGIN
    IF NEW.vfp_id IS NOT NULL OR NEW.filing_id IS NULL THEN
        RETURN NEW;
    END IF;
    SELECT V.id INTO NEW.vfp_id
    FROM pl_orgbox O
    JOIN pl_company C ON C.id = O.company_id
    CROSS JOIN LATERAL (VALUES (1, CASE WHEN nv THEN O.non_vehicle_vfp_id ELSE O.default_vfp_id END),
                               (2, CASE WHEN nv THEN C.non_vehicle_vfp_id ELSE C.vfp_id END)) D (n, plan)
    JOIN pl_vfp V ON V.id = D.plan AND coalesce(V.active, 0) <> 0 AND V.vendor_id IN (C.id, -C.domain_id)
    WHERE O.id = NEW.filing_id
    ORDER BY D.n
    LIMIT 1;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_default_vfp() FROM PUBLIC;
