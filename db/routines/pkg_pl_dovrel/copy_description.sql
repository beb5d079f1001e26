-- after: 0170_network_tab
-- Brings the description of the local copy in line with the network vehicle (both rows given).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.copy_description(isourceid bigint, itargetid bigint)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    UPDATE pl_inventory d
    SET year = s.year, make = s.make, model = s.model, color = s.color, vin = s.vin, type = s.type, engine = s.engine,
        trim_level = s.trim_level, mileage_current = s.mileage_current, license_plate_num = s.license_plate_num,
        license_plate_state = s.license_plate_state, claim_num = s.claim_num, claimant = s.claimant, insured = s.insured,
        loss_date = s.loss_date, primary_damage = s.primary_damage, secondary_damage = s.secondary_damage,
        operable = s.operable, keys = s.keys, drivable = s.drivable, option_run_drives = s.option_run_drives,
        acv = s.acv, minimum_bid = s.minimum_bid, title_num = s.title_num, title_code = s.title_code,
        title_state = s.title_state, alt_stock_num = s.alt_stock_num
    FROM pl_inventory s
    WHERE s.id = isourceid AND d.id = itargetid
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.copy_description(isourceid bigint, itargetid bigint) FROM PUBLIC;
