-- after: 0281_dashboard
-- The pool's vehicles that pass the three choices. Plain SQL without settings of its own, so
-- that the planner folds it into the query that reads it.
CREATE OR REPLACE FUNCTION pkg_pl_qry.vehicles(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint)
 RETURNS SETOF pl_inventory
 LANGUAGE sql
 STABLE
AS $function$
    SELECT I.* FROM quendrix.pl_inventory I
    LEFT JOIN quendrix.pl_location L ON L.id = I.location_id
    LEFT JOIN quendrix.pl_orgbox O ON O.id = I.filing_id
    WHERE I.pool_id = ipool_id
      AND pkg_pl_qry.yard_ok(ilocation, I.location_id, L.network_pool, L.dovrel_pool_id)
      AND (ivendor_id = 0 OR O.company_id = ivendor_id)
      AND pkg_pl_qry.item_ok(iitem, I.not_vehicle)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.vehicles(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.vehicles(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.vehicles(ipool_id integer, ilocation bigint, ivendor_id bigint, iitem bigint) TO zelto_user;
