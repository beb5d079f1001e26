-- after: 0001_base
-- A pool's code (its login domain) and its domain short name choose the texts and lists its
-- sessions look up: they are the operator's, as the domains are, and no session changes them.
CREATE OR REPLACE FUNCTION quendrix.pool_names_unchanged()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF (NEW.code, NEW.domain_shortname) IS DISTINCT FROM (OLD.code, OLD.domain_shortname) THEN
        RAISE EXCEPTION 'The pool''s code and domain short name are set by the operator'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pool_names_unchanged() FROM PUBLIC;
