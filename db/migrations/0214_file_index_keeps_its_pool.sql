-- The stored files of what the pools of a domain share (companies, their people, the domains)
-- lie in one folder per owner, and each file's index row names the pool that stored it. Another
-- pool of the domain reads such a file, but neither replaces nor removes it, nor takes its index
-- row over: the server asks before it writes or deletes, and the index keeps the first pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Whether the pool may replace or delete the stored file: no index row of another pool holds it.
CREATE FUNCTION file_store_file_of_pool(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text)
RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT NOT EXISTS (SELECT 1 FROM quendrix.s3file f
                       WHERE f.object_type = upper(regexp_replace(iobject_type, '^[^.]*\.', ''))
                         AND f.object_id = iowner_id AND f.filename = ifile_name
                         AND f.pool_id IS DISTINCT FROM ipool_id)
$$;
REVOKE ALL ON FUNCTION file_store_file_of_pool(integer, text, bigint, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION file_store_file_of_pool(integer, text, bigint, text) TO zelto_auth;

CREATE OR REPLACE FUNCTION file_store_index(iaction text, iobject_type text, iowner_id bigint, ifile_name text,
                                            ifile_size bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool integer := quendrix.session_pool_id();
    kind text := upper(regexp_replace(iobject_type, '^[^.]*\.', ''));
    category text;
BEGIN
    IF pool IS NULL OR NOT quendrix.file_store_owner_of_pool(pool, iobject_type, iowner_id) THEN
        RAISE EXCEPTION 'Stored files of % % are not of the session''s pool', iobject_type, iowner_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF upper(iaction) = 'DELETE' THEN
        DELETE FROM quendrix.s3file f
        WHERE f.object_type = kind AND f.object_id = iowner_id AND f.filename = ifile_name AND f.pool_id = pool;
        RETURN;
    END IF;
    category := CASE
        WHEN ifile_name ~ '^[0-9]+_[A-Za-z0-9 &#()+-]+_[0-9]{14}_[0-9]+\.' THEN
            upper(substring(ifile_name FROM '^[0-9]+_([A-Za-z0-9 &#()+-]+)_[0-9]{14}_'))
        WHEN upper(ifile_name) LIKE '%.JPG' THEN 'PHOTO'
        ELSE 'FILE' END;
    INSERT INTO quendrix.s3file (object_type, object_id, pool_id, filename, filecategory, filesize)
    VALUES (kind, iowner_id, pool, ifile_name, category, ifile_size)
    ON CONFLICT (object_type, object_id, filename)
    DO UPDATE SET filecategory = EXCLUDED.filecategory, filesize = EXCLUDED.filesize, ddate = sysdate()
    WHERE s3file.pool_id = EXCLUDED.pool_id;
END
$$;
