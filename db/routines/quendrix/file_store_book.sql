-- after: 0002_users_and_roles
-- Books a file of ibytes for a pool: false (and nothing booked) when the pool's files, the file
-- it replaces not counted, would pass iquota bytes (0: no quota). One pool's bookings wait for
-- each other, so two uploads at once cannot both pass the last free bytes.
CREATE OR REPLACE FUNCTION quendrix.file_store_book(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text, ibytes bigint, iquota bigint)
 RETURNS boolean
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    used bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('quendrix.app_stored_files'), ipool_id);
    IF iquota > 0 THEN
        SELECT coalesce(sum(f.bytes), 0) INTO used FROM quendrix.app_stored_files f
        WHERE f.pool_id = ipool_id AND NOT (f.object_type = iobject_type AND f.owner_id = iowner_id AND f.file_name = ifile_name);
        IF used + ibytes > iquota THEN
            RETURN false;
        END IF;
    END IF;
    INSERT INTO quendrix.app_stored_files (object_type, owner_id, file_name, pool_id, bytes)
    VALUES (iobject_type, iowner_id, ifile_name, ipool_id, ibytes)
    ON CONFLICT (object_type, owner_id, file_name) DO UPDATE
    SET pool_id = EXCLUDED.pool_id, bytes = EXCLUDED.bytes, stored_at = now();
    RETURN true;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_book(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text, ibytes bigint, iquota bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_book(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text, ibytes bigint, iquota bigint) TO zelto_auth;
