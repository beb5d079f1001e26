-- after: 0001_base
-- ---- Vendor payments the bank has (a vendor's check deposited through the register)
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_deposited()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR OLD.deposited_date IS NULL THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' OR (to_jsonb(NEW) - ARRAY['description', 'num']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'num']) THEN
        RAISE EXCEPTION 'This payment is deposited: it changes only through the check register.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_deposited() FROM PUBLIC;
