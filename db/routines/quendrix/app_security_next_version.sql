-- after: 0001_base
-- Rule rows edited directly (the administrators' user management edits the table row by row)
-- move their version on too, so that a rule-set save loaded before refuses to overwrite them.
CREATE OR REPLACE FUNCTION quendrix.app_security_next_version()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF NEW.version IS NOT DISTINCT FROM OLD.version THEN
        NEW.version := OLD.version + 1;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_security_next_version() FROM PUBLIC;
