-- The documents of a pool's web domain ("Zelto.Domains", key = the domain id) belong to every
-- pool the domain serves, besides the pool's own vendor and buyer domains as before. Asked by
-- the application server for each file-store request, on its own connection.

-- Routine quendrix.file_store_owner_of_pool: its current text is db/routines/quendrix/file_store_owner_of_pool.sql
