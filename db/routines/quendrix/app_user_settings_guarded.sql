-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.app_user_settings_guarded()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me app_session_identity;
BEGIN
    IF NOT quendrix.session_is_clerk() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    me := quendrix.session_identity();
    IF TG_OP IN ('UPDATE', 'DELETE')
       AND (upper(OLD.user_name) IS DISTINCT FROM upper(me.user_name)
            OR NOT quendrix.clerk_may_write_setting(OLD.value_name, OLD.tab_name)) THEN
        RAISE EXCEPTION 'Only an administrator changes the setting %', OLD.value_name
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE')
       AND (upper(NEW.user_name) IS DISTINCT FROM upper(me.user_name)
            OR NOT quendrix.clerk_may_write_setting(NEW.value_name, NEW.tab_name)) THEN
        RAISE EXCEPTION 'Only an administrator changes the setting %', NEW.value_name
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_user_settings_guarded() FROM PUBLIC;
