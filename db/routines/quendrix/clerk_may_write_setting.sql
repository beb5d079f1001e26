-- after: 0002_users_and_roles
-- Whether a clerk may write the setting: the name (upper case) of a row without a tab, or the
-- tab rows the vehicle lists keep (the yard a list shows).
CREATE OR REPLACE FUNCTION quendrix.clerk_may_write_setting(ivalue_name character varying, itab_name character varying)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN itab_name IS NULL THEN
                    upper(ivalue_name) IN ('PROMPTONEXIT', 'CHARTONLOGIN', 'GOTCARS', 'VBLOADPICTURE', 'VBSCREEN',
                                           'MAINFORMLEFT', 'MAINFORMTOP', 'MAINFORMHEIGHT', 'MAINFORMWIDTH',
                                           'VIN_STARTS', 'VIN_TITLE_STARTS',
                                           'SHOW_TOW_CARS', 'SHOW_TOW_ONHOLD_CALLS', 'SHOW_TOW_TRUCKS')
                ELSE upper(ivalue_name) = 'SUBLOCATION' END
$function$;
REVOKE ALL ON FUNCTION quendrix.clerk_may_write_setting(ivalue_name character varying, itab_name character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.clerk_may_write_setting(ivalue_name character varying, itab_name character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.clerk_may_write_setting(ivalue_name character varying, itab_name character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.clerk_may_write_setting(ivalue_name character varying, itab_name character varying) TO zelto_user;
