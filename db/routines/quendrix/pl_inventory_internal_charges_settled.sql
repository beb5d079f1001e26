-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_internal_charges_settled()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_inventory_internal R
               WHERE R.id IN (CASE WHEN TG_OP <> 'INSERT' THEN OLD.internal_id END,
                              CASE WHEN TG_OP <> 'DELETE' THEN NEW.internal_id END)
                 AND pl_inventory_internal_is_settled(R)) THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its lines cannot change.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_internal_charges_settled() FROM PUBLIC;
