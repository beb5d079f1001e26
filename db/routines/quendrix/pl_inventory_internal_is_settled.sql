-- after: 0013_sale_day_documents
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_internal_is_settled(r pl_inventory_internal)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT (r.paid_date IS NOT NULL OR r.reimbursment_date IS NOT NULL
            OR coalesce(r.paid_payment_id, 0) > 0 OR coalesce(r.reimbursment_payment_id, 0) > 0)
           AND r.paid_payment_id IS DISTINCT FROM -1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_internal_is_settled(r pl_inventory_internal) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_internal_is_settled(r pl_inventory_internal) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_internal_is_settled(r pl_inventory_internal) TO zelto_user;
