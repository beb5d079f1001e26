-- The file index (s3file) says which pool stored a file of what the pools of a domain share, and
-- only that pool replaces or removes it. Sessions could call the index routine themselves: a
-- clerk of a pool sharing the demo pool's domains indexed a file name of a shared company before
-- the demo pool stored that file, and from then on the demo pool's file was the other pool's to
-- replace or delete. A file name is now claimed only by storing the file: the file store writes
-- the index on its own connection, after the file is on the disk, for the pool that stored it;
-- no session may write an index row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP FUNCTION file_store_index(text, text, bigint, text, bigint);

-- The index entry of a file the store has just written ('ADD') or removed ('DELETE') for the pool.
-- The store asks first whether the pool may replace a file that is there; a new file is the
-- storing pool's, whichever index row an earlier file of that name left.
CREATE FUNCTION file_store_index(ipool_id integer, iaction text, iobject_type text, iowner_id bigint,
                                 ifile_name text, ifile_size bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
REVOKE ALL ON FUNCTION file_store_index(integer, text, text, bigint, text, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION file_store_index(integer, text, text, bigint, text, bigint) TO zelto_auth;
