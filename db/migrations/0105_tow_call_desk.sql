-- The towing desk: the indexes behind the tow-call lists, the comment rules on tow-call
-- comments, and the server routines that delete a call and unlink an item from the inventory,
-- each in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The board reads a pool's calls newest first; the comments of a call newest first.
CREATE INDEX pl_tow_call_pool_id_desc_ix ON pl_tow_call (pool_id, id DESC);
CREATE INDEX pl_tow_call_comment_call_date_ix ON pl_tow_call_comment (assignment_id, added_date DESC);
-- The holding list looks for calls without a dispatched truck.
CREATE INDEX pl_tow_call_trucks_dispatched_ix ON pl_tow_call_trucks (tow_call_id) WHERE dispatch_date IS NOT NULL;
CREATE INDEX pl_tow_call_payments_detail_pool_ix ON pl_tow_call_payments (tow_call_detail_id, pool_id);

-- Tow-call comments follow the same author rules as the other comments: written by the
-- session's user at the server's time, changed and deleted by the author on the day, private
-- flag open to all.
UPDATE pl_tow_call_comment SET private = 1 WHERE private NOT IN (0, 1);
ALTER TABLE pl_tow_call_comment ADD CONSTRAINT pl_tow_call_comment_private_ck CHECK (private IN (0, 1));

-- The rules hold for the session roles; the schema's own routines (the call's delete, running
-- as the owner, and the key's cascade) remove a call's comments with the call.
CREATE TRIGGER pl_tow_call_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_tow_call_comment
    FOR EACH ROW
    WHEN (current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin'))
    EXECUTE FUNCTION comment_author_rules();
-- Routine quendrix.pl_tow_call_delete: its current text is db/routines/quendrix/pl_tow_call_delete.sql
-- Routine quendrix.pl_tow_call_clear_inventory: its current text is db/routines/quendrix/pl_tow_call_clear_inventory.sql
-- Routine quendrix.pl_towcall_to_inventory: its current text is db/routines/quendrix/pl_towcall_to_inventory.sql

-- A fee plan that trucks are priced by cannot be deleted (its lines go with it when it can).
ALTER TABLE pl_tow_call_trucks DROP CONSTRAINT pl_tow_call_trucks_tfp_fk;
ALTER TABLE pl_tow_call_trucks
    ADD CONSTRAINT pl_tow_call_trucks_tfp_fk FOREIGN KEY (vtp_id) REFERENCES pl_tow_call_tfp (id) ON DELETE RESTRICT NOT VALID;
