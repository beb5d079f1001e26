-- An office files vehicles and a representative is assigned to them in every pool of the
-- entity's domain, while a session sees only its own pool's vehicles: counted by the session,
-- an office whose vehicles all belong to a sister pool looked free to become a region. The
-- count is taken over every pool, for the editor's message and for the guard on the row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_orgbox_vehicle_count: its current text is db/routines/quendrix/pl_orgbox_vehicle_count.sql
-- Routine quendrix.pl_orgbox_keep_type: its current text is db/routines/quendrix/pl_orgbox_keep_type.sql
CREATE TRIGGER pl_orgbox_keep_type BEFORE UPDATE OF type ON pl_orgbox
    FOR EACH ROW WHEN (NEW.type IS DISTINCT FROM OLD.type AND OLD.type IN (1, 3))
    EXECUTE FUNCTION pl_orgbox_keep_type();
