-- The Assignments tab: the pool's vehicles not yet picked up with the names its grid shows, the
-- pool's stock numbering by name, and the move of an assignment to another pool of the same
-- vendor domain.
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
WHERE nvl(I.action_pending, 0) = 1 AND I.pickup_date IS NULL;
GRANT SELECT ON v_pl_assignments TO zelto_user, zelto_admin;

CREATE INDEX IF NOT EXISTS pl_inventory_pool_waiting_ix ON pl_inventory (pool_id, ctrl_num)
    WHERE action_pending = 1 AND pickup_date IS NULL;

-- The next stock number of the pool, passing over numbers a vehicle of the pool already has.
-- A session draws only its own pool's numbers.
CREATE OR REPLACE FUNCTION ufn_pl_get_next_ctrl_num(ipoolid integer) RETURNS bigint
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT n.result FROM quendrix.pl_get_next_ctrl_num(ipoolid) AS n $$;
GRANT EXECUTE ON FUNCTION ufn_pl_get_next_ctrl_num(integer) TO zelto_user, zelto_admin;

-- Moves an open assignment of the session's pool to another pool of the same vendor domain: it
-- keeps its id, takes the target pool's next stock number and is marked pending and needing
-- attention, in one transaction. Only a privileged session may; everything else is refused
-- with the reason. The new stock number is the answer.
CREATE OR REPLACE FUNCTION pl_transfer_assignment(iinventoryid integer, ipoolid integer, OUT octrlnum bigint)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    source_pool integer := quendrix.session_pool_id();
    domain integer;
BEGIN
    IF source_pool IS NULL OR NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may transfer an assignment to another auction.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT p.vendor_domain_id INTO domain FROM quendrix.pl_pool p WHERE p.id = source_pool;
    IF ipoolid IS NULL OR ipoolid = source_pool OR domain IS NULL
       OR NOT EXISTS (SELECT 1 FROM quendrix.pl_pool p WHERE p.id = ipoolid AND p.vendor_domain_id = domain) THEN
        RAISE EXCEPTION 'The assignment can be transferred only to another auction of the same vendors.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM quendrix.pl_inventory i WHERE i.id = iinventoryid AND i.pool_id = source_pool FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The assignment is not one of this auction.' USING ERRCODE = 'no_data_found';
    END IF;
    LOOP
        UPDATE quendrix.pl_pool p SET ctrl_num = p.ctrl_num + 1 WHERE p.id = ipoolid RETURNING p.ctrl_num INTO octrlnum;
        EXIT WHEN NOT EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.pool_id = ipoolid AND i.ctrl_num = octrlnum);
    END LOOP;
    UPDATE quendrix.pl_inventory
    SET pool_id = ipoolid, needs_attention = 1, action_pending = 1, ctrl_num = octrlnum
    WHERE id = iinventoryid;
END
$$;
REVOKE ALL ON FUNCTION pl_transfer_assignment(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_transfer_assignment(integer, integer) TO zelto_user, zelto_admin;
