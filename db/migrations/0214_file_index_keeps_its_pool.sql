-- The stored files of what the pools of a domain share (companies, their people, the domains)
-- lie in one folder per owner, and each file's index row names the pool that stored it. Another
-- pool of the domain reads such a file, but neither replaces nor removes it, nor takes its index
-- row over: the server asks before it writes or deletes, and the index keeps the first pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.file_store_file_of_pool: its current text is db/routines/quendrix/file_store_file_of_pool.sql
-- Routine quendrix.file_store_index: its current text is db/routines/quendrix/file_store_index.sql
