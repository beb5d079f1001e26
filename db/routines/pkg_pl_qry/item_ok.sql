-- after: 0281_dashboard
-- Whether an item of that kind passes the item choice.
CREATE OR REPLACE FUNCTION pkg_pl_qry.item_ok(iitem bigint, not_vehicle integer)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE iitem
        WHEN 0 THEN coalesce(not_vehicle, 0) IN (0, 1)
        WHEN 1 THEN coalesce(not_vehicle, 0) = 0
        WHEN 2 THEN not_vehicle = 1
        ELSE false END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.item_ok(iitem bigint, not_vehicle integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.item_ok(iitem bigint, not_vehicle integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.item_ok(iitem bigint, not_vehicle integer) TO zelto_user;
