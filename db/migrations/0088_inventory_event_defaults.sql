-- The default events of a vehicle: the members of its vendor company's event group, or of its
-- buyer's company's buyer event group, added to the vehicle's events in one call. Both run as
-- the caller, so the session's pool rows decide which vehicle, company and group they see.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS buyer_event_group_id integer;

CREATE SCHEMA pkg_pl_events;
GRANT USAGE ON SCHEMA pkg_pl_events TO zelto_user, zelto_admin;

-- Adds the members of the group (of the vehicle's pool and of that kind) that the vehicle does
-- not hold yet; a member marked finished is added finished. Returns how many were added.
CREATE FUNCTION pkg_pl_events.add_group_events(iinventory_id integer, igroup_id integer, ikind text)
RETURNS integer
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    added integer;
BEGIN
    INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested, date_finished)
    SELECT iinventory_id, d.event_id, sysdate(), CASE WHEN coalesce(d.finished, 0) <> 0 THEN sysdate() END
    FROM pl_event_group_detail d
    JOIN pl_event_group g ON g.id = d.group_id
    JOIN pl_inventory i ON i.id = iinventory_id AND i.pool_id = g.pool_id
    WHERE g.id = igroup_id AND upper(g.type) = ikind
      AND NOT EXISTS (SELECT 1 FROM pl_inventory_event e WHERE e.inventory_id = iinventory_id AND e.event_id = d.event_id)
    ORDER BY d.id;
    GET DIAGNOSTICS added = ROW_COUNT;
    RETURN added;
END
$$;

-- The vehicle, when the session may touch it; refused otherwise.
CREATE FUNCTION pkg_pl_events.own_vehicle(iinventory_id integer) RETURNS pl_inventory
LANGUAGE plpgsql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    car pl_inventory;
BEGIN
    SELECT * INTO car FROM pl_inventory i WHERE i.id = iinventory_id
        AND (quendrix.session_pool_id() IS NULL OR i.pool_id = quendrix.session_pool_id());
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool', iinventory_id USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN car;
END
$$;

-- The default events of the vehicle's vendor company (its filing office's company) or of its
-- buyer's company; refused when there is no such party or group.
CREATE FUNCTION pkg_pl_events.default_events(iinventory_id integer, ikind text) RETURNS integer
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    car pl_inventory := pkg_pl_events.own_vehicle(iinventory_id);
    party integer := CASE ikind WHEN 'VENDOR' THEN car.filing_id ELSE car.buyer_id END;
    grp integer;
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
$$;

CREATE FUNCTION pkg_pl_events.create_vendor_events(iinventory_id integer) RETURNS integer
LANGUAGE sql AS $$ SELECT pkg_pl_events.default_events(iinventory_id, 'VENDOR') $$;

CREATE FUNCTION pkg_pl_events.create_buyer_events(iinventory_id integer) RETURNS integer
LANGUAGE sql AS $$ SELECT pkg_pl_events.default_events(iinventory_id, 'BUYER') $$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_events FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_events.create_vendor_events(integer), pkg_pl_events.create_buyer_events(integer)
    TO zelto_user, zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_events.add_group_events(integer, integer, text), pkg_pl_events.own_vehicle(integer),
    pkg_pl_events.default_events(integer, text) TO zelto_user, zelto_admin;
