-- The stored photos and documents of a network vehicle belong also to the pool it is handed to:
-- that pool handles the vehicle (pickup, yard, sale through its local copy), shows its photos
-- and copies photos and documents between it and its local copy, both ways. Files the origin
-- stored stay the origin's: the destination reads them but neither replaces nor removes them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.file_store_owner_of_pool: its current text is db/routines/quendrix/file_store_owner_of_pool.sql
