-- Deleting a tow call takes its trucks, items, charges and comments but not the money taken
-- for it: the payments stay on record, no longer tied to an item, under the call's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_tow_call_payments ALTER COLUMN tow_call_detail_id DROP NOT NULL;
-- Routine quendrix.pl_tow_call_delete: its current text is db/routines/quendrix/pl_tow_call_delete.sql
