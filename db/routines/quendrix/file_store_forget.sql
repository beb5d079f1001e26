-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.file_store_forget(iobject_type text, iowner_id bigint, ifile_name text)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    DELETE FROM quendrix.app_stored_files
    WHERE object_type = iobject_type AND owner_id = iowner_id AND file_name = ifile_name
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_forget(iobject_type text, iowner_id bigint, ifile_name text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_forget(iobject_type text, iowner_id bigint, ifile_name text) TO zelto_auth;
