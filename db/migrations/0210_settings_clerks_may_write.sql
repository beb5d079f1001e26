-- The user settings an ordinary session may write are a list: the user's own window and printer
-- choices, each in the user's own row. Every other setting (the services' addresses, the licence
-- parser, the accounting link, the title transfer fee, another user's searches, anything kept for
-- all users with '*') is an administrator's, whatever name a client invents. The rule holds for
-- the session whichever database role runs the statement, so a routine that runs with its
-- owner's rights does not carry a clerk past it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The registered session of an ordinary user: true for a clerk's backend, false for an
-- administrator's and for backends that are no session (the server's, the operator's).
CREATE FUNCTION session_is_clerk() RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$ SELECT coalesce(NOT (quendrix.session_identity()).is_admin, false) $$;

-- Whether a clerk may write the setting: the name (upper case) of a row without a tab, or the
-- tab rows the vehicle lists keep (the yard a list shows).
CREATE FUNCTION clerk_may_write_setting(ivalue_name varchar, itab_name varchar) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN itab_name IS NULL THEN
                    upper(ivalue_name) IN ('PROMPTONEXIT', 'CHARTONLOGIN', 'GOTCARS', 'VBLOADPICTURE', 'VBSCREEN',
                                           'MAINFORMLEFT', 'MAINFORMTOP', 'MAINFORMHEIGHT', 'MAINFORMWIDTH',
                                           'VIN_STARTS', 'VIN_TITLE_STARTS',
                                           'SHOW_TOW_CARS', 'SHOW_TOW_ONHOLD_CALLS', 'SHOW_TOW_TRUCKS')
                ELSE upper(ivalue_name) = 'SUBLOCATION' END
$$;

CREATE OR REPLACE FUNCTION app_user_settings_guarded() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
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
$$;
