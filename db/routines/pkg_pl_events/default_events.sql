-- after: 0088_inventory_event_defaults
-- The default events of the vehicle's vendor company (its filing office's company) or of its
-- buyer's company; refused when there is no such party or group.
CREATE OR REPLACE FUNCTION pkg_pl_events.default_events(iinventory_id bigint, ikind text)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_events.own_vehicle(iinventory_id);
    party bigint := CASE ikind WHEN 'VENDOR' THEN car.filing_id ELSE car.buyer_id END;
    grp bigint;
BEGIN
    IF party IS NULL AND ikind = 'BUYER' THEN
        RAISE EXCEPTION 'This vehicle has no buyer' USING ERRCODE = 'no_data_found';
    END IF;
    SELECT CASE ikind WHEN 'VENDOR' THEN c.vendor_event_group_id ELSE c.buyer_event_group_id END INTO grp
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = party;
    IF grp IS NULL THEN
        RAISE EXCEPTION 'The % company of this vehicle has no % event group', lower(ikind), lower(ikind)
            USING ERRCODE = 'no_data_found';
    END IF;
    RETURN pkg_pl_events.add_group_events(iinventory_id, grp, ikind);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_events.default_events(iinventory_id bigint, ikind text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_events.default_events(iinventory_id bigint, ikind text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_events.default_events(iinventory_id bigint, ikind text) TO zelto_user;
