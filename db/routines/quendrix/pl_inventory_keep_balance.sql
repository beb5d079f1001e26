-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_keep_balance()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF quendrix.session_is_clerk() THEN
        RAISE EXCEPTION 'The balance of a vehicle is kept by the accounting'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_keep_balance() FROM PUBLIC;
