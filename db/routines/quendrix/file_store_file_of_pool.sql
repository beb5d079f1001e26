-- after: 0002_users_and_roles
-- Whether the pool may replace or delete the stored file: no index row of another pool holds it.
CREATE OR REPLACE FUNCTION quendrix.file_store_file_of_pool(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT NOT EXISTS (SELECT 1 FROM quendrix.s3file f
                       WHERE f.object_type = upper(regexp_replace(iobject_type, '^[^.]*\.', ''))
                         AND f.object_id = iowner_id AND f.filename = ifile_name
                         AND f.pool_id IS DISTINCT FROM ipool_id)
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_file_of_pool(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_file_of_pool(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text) TO zelto_auth;
