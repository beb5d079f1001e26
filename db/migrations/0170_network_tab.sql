-- Network vehicles: a pool hands a vehicle of its own to another pool of the server, which
-- handles it (release, dispatch, pickup) and sells it through a local copy. The vehicle stays a
-- row of the origin pool, so the destination cannot see or change it through its own rights:
-- it reads the vehicles handed to it through v_pl_dovrel and changes them only through the
-- functions of pkg_pl_dovrel, each of which checks that the session's pool is the destination.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA IF NOT EXISTS pkg_pl_dovrel;
GRANT USAGE ON SCHEMA pkg_pl_dovrel TO zelto_user, zelto_admin;

CREATE INDEX IF NOT EXISTS pl_inventory_dovrel_pool_ix ON pl_inventory (dovrel_pool_id) WHERE dovrel_pool_id > 0;

-- Every network vehicle with the names the lists show. As every view it reads with the rights of
-- its reader; sessions get no right on it and reach it only through network_rows below.
CREATE OR REPLACE VIEW v_pl_dovrel_all WITH (security_invoker = true) AS
SELECT I.*,
       OP.name AS origin_pool_name, OP.code AS origin_pool_code,
       LC.ctrl_num AS local_ctrl_num,
       A.name AS adjuster_name, A.phone AS adjuster_phone, A.email AS adjuster_email,
       F.name AS office_name, F.city AS office_city, F.state AS office_state,
       F.name AS filing_entity_name,
       VC.name AS vendor_name,
       (trunc(sysdate())::date - trunc(nvl(I.call_date, I.created_date))::date) AS age,
       CASE WHEN I.adjuster_id IS NOT NULL AND I.filing_id IS NOT NULL
                 AND NOT EXISTS (SELECT 1 FROM pl_orgbox_relationship OR1
                                 WHERE OR1.child_orgbox_id = I.adjuster_id AND OR1.parent_orgbox_id = I.filing_id)
            THEN 1 ELSE 0 END AS bad_office,
       L.short_name AS yard_name,
       P.plan_code AS vfp_code, P.plan_name AS vfp_name
FROM pl_inventory I
JOIN pl_pool OP ON OP.id = I.pool_id
LEFT JOIN pl_inventory LC ON LC.id = I.dovrel_inventory_id AND LC.pool_id = I.dovrel_pool_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_vfp P ON P.id = I.vfp_id
WHERE I.dovrel_pool_id > 0;
REVOKE ALL ON v_pl_dovrel_all FROM PUBLIC, zelto_user, zelto_admin;

-- The network vehicles the session's pool receives or has handed over. It runs with its owner's
-- rights, since it must reach the other pool's rows, and so keeps itself to the session's pool.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_rows() RETURNS SETOF v_pl_dovrel_all
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT v.* FROM quendrix.v_pl_dovrel_all v
    WHERE v.dovrel_pool_id = (SELECT quendrix.session_pool_id()) OR v.pool_id = (SELECT quendrix.session_pool_id())
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_rows() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_rows() TO zelto_user, zelto_admin;

-- The list's view: one row per network vehicle of the session's pool; the Network tab narrows it
-- to the vehicles handed to that pool.
CREATE OR REPLACE VIEW v_pl_dovrel WITH (security_invoker = true) AS
SELECT n.* FROM pkg_pl_dovrel.network_rows() n;
REVOKE ALL ON v_pl_dovrel FROM PUBLIC;
GRANT SELECT ON v_pl_dovrel TO zelto_user, zelto_admin;

-- The network vehicle iid as the session's pool may change it: handed to that pool, locked for
-- update. Anything else is refused with the reason.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.received_car(iid integer) RETURNS pl_inventory
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car pl_inventory;
    me integer := session_pool_id();
BEGIN
    SELECT i.* INTO car FROM pl_inventory i WHERE i.id = iid FOR UPDATE;
    IF me IS NULL OR NOT FOUND OR nvl(car.dovrel_pool_id, 0) <> me THEN
        RAISE EXCEPTION 'The vehicle is not a network vehicle handed to this auction.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN car;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.received_car(integer) FROM PUBLIC;

-- A comment on a vehicle in the session's name (the vehicle may be another pool's).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.add_comment(iid integer, itext varchar) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
    VALUES (iid, session_user_id(), sysdate(), (session_identity()).user_name, left(itext, 4000), 0)
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.add_comment(integer, varchar) FROM PUBLIC;

-- "Mark Car Released...": imark 1 sets the release date to now, 0 clears it; either way the
-- comment "Car Released : " with the user's text is added, in the same transaction.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.mark_released(icarid integer, imark integer, icomment varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pkg_pl_dovrel.received_car(icarid);
    UPDATE pl_inventory SET release_date = CASE WHEN imark = 1 THEN sysdate() END WHERE id = icarid;
    PERFORM pkg_pl_dovrel.add_comment(icarid, 'Car Released : ' || nvl(icomment, ''::varchar));
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.mark_released(integer, integer, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_released(integer, integer, varchar) TO zelto_user, zelto_admin;

-- "Mark Car Picked Up...": the pickup date of a network vehicle (null clears it).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.mark_picked_up(icarid integer, ipickupdate timestamp)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pkg_pl_dovrel.received_car(icarid);
    UPDATE pl_inventory SET pickup_date = ipickupdate WHERE id = icarid;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.mark_picked_up(integer, timestamp) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_picked_up(integer, timestamp) TO zelto_user, zelto_admin;
