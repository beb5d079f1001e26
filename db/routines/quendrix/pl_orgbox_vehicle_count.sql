-- after: 0002_users_and_roles
-- The vehicles of every pool that name the entity in the role of its stored type (an office
-- files them, a representative is assigned to them); 0 for an entity the session does not see.
CREATE OR REPLACE FUNCTION quendrix.pl_orgbox_vehicle_count(iorgboxid bigint)
 RETURNS bigint
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN NOT quendrix.pl_session_sees_orgbox(iorgboxid) THEN 0
                ELSE (SELECT CASE o.type
                                 WHEN 1 THEN (SELECT count(*) FROM quendrix.pl_inventory i WHERE i.filing_id = o.id)
                                 WHEN 3 THEN (SELECT count(*) FROM quendrix.pl_inventory i WHERE i.adjuster_id = o.id)
                                 ELSE 0 END
                      FROM quendrix.pl_orgbox o WHERE o.id = iorgboxid)
           END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_orgbox_vehicle_count(iorgboxid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_orgbox_vehicle_count(iorgboxid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_orgbox_vehicle_count(iorgboxid bigint) TO zelto_user;
