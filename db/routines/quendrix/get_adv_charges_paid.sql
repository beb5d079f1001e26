-- after: 0002_users_and_roles
-- Advance prepaids (vendor payments of type 2), money in counted positive and money out negative.
CREATE OR REPLACE FUNCTION quendrix.get_adv_charges_paid(iid numeric)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(sum(CASE WHEN coalesce(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0)
    FROM pl_vendor_payment P
    JOIN pl_inventory I ON I.id = P.inventory_id AND I.pool_id = P.pool_id
    WHERE P.inventory_id = iid AND P.type = 2
$function$;
REVOKE ALL ON FUNCTION quendrix.get_adv_charges_paid(iid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_adv_charges_paid(iid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_adv_charges_paid(iid numeric) TO zelto_user;
