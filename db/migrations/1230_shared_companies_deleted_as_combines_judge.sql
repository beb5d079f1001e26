-- A clerk of any pool of a domain deleted a company or an entity the pools of the domain share,
-- though another pool's floor-plan payments, charges or settings named it: only some foreign keys
-- stopped it, others set that pool's vehicle data to null. A session's own delete of a company or
-- an entity is now judged as the combines judge the row they remove (administrators only, never a
-- row another pool's rows or settings name); the combines, which run with the owner's rights,
-- judge for themselves.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_shared_row_delete_guard: its current text is db/routines/quendrix/pl_shared_row_delete_guard.sql
CREATE TRIGGER pl_company_delete_guard BEFORE DELETE ON pl_company
    FOR EACH ROW WHEN (current_user IN ('zelto_session_user', 'zelto_session_admin'))
    EXECUTE FUNCTION pl_shared_row_delete_guard();
CREATE TRIGGER pl_orgbox_delete_guard BEFORE DELETE ON pl_orgbox
    FOR EACH ROW WHEN (current_user IN ('zelto_session_user', 'zelto_session_admin'))
    EXECUTE FUNCTION pl_shared_row_delete_guard();
