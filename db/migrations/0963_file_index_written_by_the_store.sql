-- The file index (s3file) says which pool stored a file of what the pools of a domain share, and
-- only that pool replaces or removes it. Sessions could call the index routine themselves: a
-- clerk of a pool sharing the demo pool's domains indexed a file name of a shared company before
-- the demo pool stored that file, and from then on the demo pool's file was the other pool's to
-- replace or delete. A file name is now claimed only by storing the file: the file store writes
-- the index on its own connection, after the file is on the disk, for the pool that stored it;
-- no session may write an index row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP FUNCTION IF EXISTS file_store_index(text, text, bigint, text, bigint);
-- Routine quendrix.file_store_index: its current text is db/routines/quendrix/file_store_index.sql
