-- after: 0002_users_and_roles
-- The index entry of a file the store has just written ('ADD') or removed ('DELETE') for the pool.
-- The store asks first whether the pool may replace a file that is there; a new file is the
-- storing pool's, whichever index row an earlier file of that name left.
CREATE OR REPLACE FUNCTION quendrix.file_store_index(ipool_id integer, iaction text, iobject_type text, iowner_id bigint, ifile_name text, ifile_size bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    kind constant text := upper(regexp_replace(iobject_type, '^[^.]*\.', ''));
    category text;
BEGIN
    IF ipool_id IS NULL OR NOT quendrix.file_store_owner_of_pool(ipool_id, iobject_type, iowner_id) THEN
        RAISE EXCEPTION 'Stored files of % % are not of pool %', iobject_type, iowner_id, ipool_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF upper(iaction) = 'DELETE' THEN
        DELETE FROM quendrix.s3file f
        WHERE f.object_type = kind AND f.object_id = iowner_id AND f.filename = ifile_name AND f.pool_id = ipool_id;
        RETURN;
    END IF;
    category := CASE
        WHEN ifile_name ~ '^[0-9]+_[A-Za-z0-9 &#()+-]+_[0-9]{14}_[0-9]+\.' THEN
            upper(substring(ifile_name FROM '^[0-9]+_([A-Za-z0-9 &#()+-]+)_[0-9]{14}_'))
        WHEN upper(ifile_name) LIKE '%.JPG' THEN 'PHOTO'
        ELSE 'FILE' END;
    INSERT INTO quendrix.s3file (object_type, object_id, pool_id, filename, filecategory, filesize)
    VALUES (kind, iowner_id, ipool_id, ifile_name, category, ifile_size)
    ON CONFLICT (object_type, object_id, filename)
    DO UPDATE SET pool_id = EXCLUDED.pool_id, filecategory = EXCLUDED.filecategory, filesize = EXCLUDED.filesize,
                  ddate = sysdate();
END
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_index(ipool_id integer, iaction text, iobject_type text, iowner_id bigint, ifile_name text, ifile_size bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_index(ipool_id integer, iaction text, iobject_type text, iowner_id bigint, ifile_name text, ifile_size bigint) TO zelto_auth;
