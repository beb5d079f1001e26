-- after: 2921_stored_files_of_deleted_rows
-- After a row that owns stored files is deleted (TG_ARGV: the store's object type of the table's
-- rows, the column of their id): the quota its files took and their index rows go with it, and
-- the owner is named for the application server, which deletes the files. Only once the row is
-- gone for good: a domain of the same id of the other kind keeps them.
CREATE OR REPLACE FUNCTION quendrix.file_store_owner_gone()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    owner constant bigint := (to_jsonb(OLD) ->> TG_ARGV[1])::bigint;
BEGIN
    IF owner IS NULL OR quendrix.file_store_owner_exists(TG_ARGV[0], owner) THEN
        RETURN NULL;
    END IF;
    DELETE FROM quendrix.app_stored_files WHERE object_type = TG_ARGV[0] AND owner_id = owner;
    DELETE FROM quendrix.s3file
    WHERE object_type = upper(regexp_replace(TG_ARGV[0], '^[^.]*\.', '')) AND object_id = owner;
    INSERT INTO quendrix.app_stored_files_gone (object_type, owner_id) VALUES (TG_ARGV[0], owner)
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_owner_gone() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
