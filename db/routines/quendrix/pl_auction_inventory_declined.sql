-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_declined()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NEW.willcall_choice = 'Declined' AND OLD.willcall_choice IS DISTINCT FROM 'Declined' THEN
        NEW.declined_by := coalesce((session_identity()).user_name, session_user::varchar);
        NEW.declined_date := sysdate();
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_declined() FROM PUBLIC;
