-- after: 0002_users_and_roles
-- Unlinks an item of a tow call from its inventory vehicle and makes the charges that were
-- paid by moving them into the inventory unpaid again (any letter case of the payment type);
-- other paid charges stay paid and the vehicle stays in the inventory. Runs as the session, so
-- the row policies keep it to the session's own calls.
CREATE OR REPLACE FUNCTION quendrix.pl_tow_call_clear_inventory(idetail bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_tow_call_details D WHERE D.id = idetail) THEN
        RAISE EXCEPTION 'No such tow call item';
    END IF;
    UPDATE pl_tow_call_details SET inventory_id = NULL WHERE id = idetail;
    UPDATE pl_tow_call_charges
       SET paid = 0, payment_type = NULL, paid_date = NULL, paid_notes = NULL
     WHERE tow_call_detail_id = idetail AND upper(payment_type) = upper('Moved To Inventory');
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_tow_call_clear_inventory(idetail bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_call_clear_inventory(idetail bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_call_clear_inventory(idetail bigint) TO zelto_user;
