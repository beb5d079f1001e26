-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_badge_one_valid()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    UPDATE pl_badge SET valid = 0 WHERE orgbox_id = NEW.orgbox_id AND id <> NEW.id AND valid <> 0;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_badge_one_valid() FROM PUBLIC;
