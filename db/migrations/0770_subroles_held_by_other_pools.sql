-- Sub-roles are shared as their roles are, and an administrator sees only the own pool's users:
-- a sub-role that users of another pool hold could be deleted (their exemptions then go with
-- it) or hung under another role by an administrator who cannot see that anybody else holds it.
-- Such a sub-role keeps its id and its role, and stays; its name and description remain
-- everybody's to edit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_subroles_held_elsewhere: its current text is db/routines/quendrix/app_subroles_held_elsewhere.sql

CREATE TRIGGER app_subroles_held_elsewhere BEFORE UPDATE OR DELETE ON app_subroles
    FOR EACH ROW EXECUTE FUNCTION app_subroles_held_elsewhere();
