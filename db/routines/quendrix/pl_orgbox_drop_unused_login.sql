-- after: 0001_base
-- A login goes with the last person who uses it.
CREATE OR REPLACE FUNCTION quendrix.pl_orgbox_drop_unused_login()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF OLD.login_info_id IS NOT NULL
       AND (TG_OP = 'DELETE' OR NEW.login_info_id IS DISTINCT FROM OLD.login_info_id)
       AND NOT EXISTS (SELECT 1 FROM pl_orgbox o WHERE o.login_info_id = OLD.login_info_id) THEN
        DELETE FROM pl_login_info WHERE id = OLD.login_info_id;
    END IF;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_orgbox_drop_unused_login() FROM PUBLIC;
