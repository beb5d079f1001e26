-- after: 0002_users_and_roles
-- Whether a vehicle's vendor is settled by a payment of its own: a proceeds or loss-on-sale
-- payment that was not voided.
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_settled_by_payment(iinventory_id bigint)
 RETURNS timestamp without time zone
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT max(P.the_date) FROM pl_vendor_payment P
    WHERE P.inventory_id = iinventory_id AND P.type IN (1, 3) AND P.voided_date IS NULL
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_settled_by_payment(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vendor_settled_by_payment(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vendor_settled_by_payment(iinventory_id bigint) TO zelto_user;
