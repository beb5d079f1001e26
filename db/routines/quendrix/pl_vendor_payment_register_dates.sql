-- after: 0001_base
-- A check is cleared and voided by the registers' routines alone: a voided one pays nothing, so
-- a session's own statement would unpay a vendor or hide a payment from the journal. And a check
-- the bank has paid (cleared) or that was voided stays as it is but for its texts; its record
-- goes only from the voided register. Runs with the statement's rights, so that a routine of
-- the owner's passes and a session does not.
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_register_dates()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF (TG_OP = 'INSERT' AND (NEW.cleared_date IS NOT NULL OR NEW.voided_date IS NOT NULL))
       OR (TG_OP = 'UPDATE' AND (NEW.cleared_date IS DISTINCT FROM OLD.cleared_date
                                 OR NEW.voided_date IS DISTINCT FROM OLD.voided_date)) THEN
        RAISE EXCEPTION 'A check is cleared and voided in the check registers only.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP <> 'INSERT' AND (OLD.cleared_date IS NOT NULL OR OLD.voided_date IS NOT NULL)
       AND (TG_OP = 'DELETE'
            OR (to_jsonb(NEW) - ARRAY['description', 'num']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'num'])) THEN
        RAISE EXCEPTION 'This check is cleared or voided: it changes only through the check registers.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_register_dates() FROM PUBLIC;
