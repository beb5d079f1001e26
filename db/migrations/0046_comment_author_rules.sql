-- Who may change a comment of a vehicle, an orgbox entity or a company, decided by the database
-- so that a statement sent past the client's own checks is refused just the same:
--   * a new comment is written by the session's user at the server's time, whatever the
--     statement says (the shown name may only be the program's own "system");
--   * the text of a comment is changed only by its author, and only on the day it was written;
--     the author, the time and the owner key never change;
--   * a comment is deleted by its author on the day it was written, or by an administrator;
--   * the private flag (1 private, 0 public) may be set on any comment the session can see.
-- Statements without a registered session identity (migrations, demo data, the server's own
-- connection) are not checked; a session role without one is refused.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory_comment SET private = 1 WHERE private NOT IN (0, 1);
UPDATE pl_orgbox_comment SET private = 1 WHERE private NOT IN (0, 1);
UPDATE pl_company_comment SET private = 1 WHERE private NOT IN (0, 1);
ALTER TABLE pl_inventory_comment ADD CONSTRAINT pl_inventory_comment_private_ck CHECK (private IN (0, 1));
ALTER TABLE pl_orgbox_comment ADD CONSTRAINT pl_orgbox_comment_private_ck CHECK (private IN (0, 1));
ALTER TABLE pl_company_comment ADD CONSTRAINT pl_company_comment_private_ck CHECK (private IN (0, 1));
-- Routine quendrix.comment_author_rules: its current text is db/routines/quendrix/comment_author_rules.sql

CREATE TRIGGER pl_inventory_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
CREATE TRIGGER pl_orgbox_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_orgbox_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
CREATE TRIGGER pl_company_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_company_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
