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

CREATE FUNCTION comment_author_rules() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    me quendrix.app_session_identity := quendrix.session_identity();
    old_row jsonb;
    new_row jsonb;
BEGIN
    IF me.user_id IS NULL THEN
        IF current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin') THEN
            RAISE EXCEPTION 'This session has no registered user' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;

    IF TG_OP = 'INSERT' THEN
        NEW.user_id := me.user_id;
        -- Comments the program writes on a print are signed "system"; any other name is the
        -- session's own.
        IF lower(coalesce(NEW.username, '')) <> 'system' THEN
            NEW.username := left(me.user_name, 50);
        END IF;
        NEW.added_date := sysdate();
        RETURN NEW;
    END IF;

    IF TG_OP = 'DELETE' THEN
        IF me.is_admin THEN
            RETURN OLD;
        END IF;
        IF OLD.user_id IS DISTINCT FROM me.user_id THEN
            RAISE EXCEPTION 'You Can Not Delete Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF trunc(OLD.added_date) < trunc(sysdate()) THEN
            RAISE EXCEPTION 'You Can Not Delete Old Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;

    -- Marking a comment private or public is open to everyone who sees it.
    old_row := to_jsonb(OLD) - 'private';
    new_row := to_jsonb(NEW) - 'private';
    IF new_row = old_row THEN
        RETURN NEW;
    END IF;
    IF OLD.user_id IS DISTINCT FROM me.user_id THEN
        RAISE EXCEPTION 'You Can Not Change Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_row - 'cmts' <> old_row - 'cmts' THEN
        RAISE EXCEPTION 'The author, time and owner of a comment do not change' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF trunc(OLD.added_date) < trunc(sysdate()) THEN
        RAISE EXCEPTION 'You Can Not Change Old Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER pl_inventory_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
CREATE TRIGGER pl_orgbox_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_orgbox_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
CREATE TRIGGER pl_company_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_company_comment
    FOR EACH ROW EXECUTE FUNCTION comment_author_rules();
