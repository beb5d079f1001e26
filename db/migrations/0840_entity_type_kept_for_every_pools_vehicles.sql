-- An office files vehicles and a representative is assigned to them in every pool of the
-- entity's domain, while a session sees only its own pool's vehicles: counted by the session,
-- an office whose vehicles all belong to a sister pool looked free to become a region. The
-- count is taken over every pool, for the editor's message and for the guard on the row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The vehicles of every pool that name the entity in the role of its stored type (an office
-- files them, a representative is assigned to them); 0 for an entity the session does not see.
CREATE FUNCTION pl_orgbox_vehicle_count(iorgboxid integer) RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN NOT quendrix.pl_session_sees_orgbox(iorgboxid) THEN 0
                ELSE (SELECT CASE o.type
                                 WHEN 1 THEN (SELECT count(*) FROM quendrix.pl_inventory i WHERE i.filing_id = o.id)
                                 WHEN 3 THEN (SELECT count(*) FROM quendrix.pl_inventory i WHERE i.adjuster_id = o.id)
                                 ELSE 0 END
                      FROM quendrix.pl_orgbox o WHERE o.id = iorgboxid)
           END
$$;
REVOKE ALL ON FUNCTION pl_orgbox_vehicle_count(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_orgbox_vehicle_count(integer) TO zelto_user, zelto_admin;

-- The row keeps the type while vehicles name it, whatever statement changes it.
CREATE FUNCTION pl_orgbox_keep_type() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    vehicles bigint;
BEGIN
    IF OLD.type = 1 THEN
        SELECT count(*) INTO vehicles FROM pl_inventory WHERE filing_id = OLD.id;
    ELSIF OLD.type = 3 THEN
        SELECT count(*) INTO vehicles FROM pl_inventory WHERE adjuster_id = OLD.id;
    END IF;
    IF coalesce(vehicles, 0) > 0 THEN
        RAISE EXCEPTION 'You cannot change the type of this Entity as there is/are % vehicles for this Entity in Auction Inventory!!!',
            vehicles USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_orgbox_keep_type() FROM PUBLIC;
CREATE TRIGGER pl_orgbox_keep_type BEFORE UPDATE OF type ON pl_orgbox
    FOR EACH ROW WHEN (NEW.type IS DISTINCT FROM OLD.type AND OLD.type IN (1, 3))
    EXECUTE FUNCTION pl_orgbox_keep_type();
