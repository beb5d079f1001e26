-- after: 0001_base
-- Security tables (users, roles, access and the rule tables of later migrations): ordinary
-- sessions read them, administrators' sessions write them too.
CREATE OR REPLACE FUNCTION public.restrict_to_admins(tbl regclass)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    EXECUTE format('REVOKE ALL ON %s FROM zelto_user, zelto_admin', tbl);
    EXECUTE format('GRANT SELECT ON %s TO zelto_user', tbl);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO zelto_admin', tbl);
END
$function$;
REVOKE ALL ON FUNCTION public.restrict_to_admins(tbl regclass) FROM PUBLIC;
