-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_transfer_assignment(iinventoryid bigint, ipoolid integer, OUT octrlnum bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    source_pool integer := quendrix.session_pool_id();
    domain integer;
    held text;
BEGIN
    -- Every user of the auction may hand its assignment to a sister auction of the same vendors;
    -- what guards the books is that the vehicle is the session's and nothing settled hangs on it.
    IF source_pool IS NULL THEN
        RAISE EXCEPTION 'Only a session of an auction may transfer its assignment to another auction.'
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
    held := quendrix.pl_vehicle_move_refusal(iinventoryid);
    IF held IS NOT NULL THEN
        RAISE EXCEPTION 'The assignment cannot be transferred to another auction: %.', held;
    END IF;
    LOOP
        UPDATE quendrix.pl_pool p SET ctrl_num = p.ctrl_num + 1 WHERE p.id = ipoolid RETURNING p.ctrl_num INTO octrlnum;
        EXIT WHEN NOT EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.pool_id = ipoolid AND i.ctrl_num = octrlnum);
    END LOOP;
    UPDATE quendrix.pl_inventory
    SET pool_id = ipoolid, needs_attention = 1, action_pending = 1, ctrl_num = octrlnum
    WHERE id = iinventoryid;
    -- The vehicle's stored files go with it (a vehicle's files are its pool's alone).
    UPDATE quendrix.s3file SET pool_id = ipoolid
    WHERE object_type = 'CARPHOTOS' AND object_id = iinventoryid AND pool_id = source_pool;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_transfer_assignment(iinventoryid bigint, ipoolid integer, OUT octrlnum bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_transfer_assignment(iinventoryid bigint, ipoolid integer, OUT octrlnum bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_transfer_assignment(iinventoryid bigint, ipoolid integer, OUT octrlnum bigint) TO zelto_user;
