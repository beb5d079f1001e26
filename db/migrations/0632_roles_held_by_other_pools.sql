-- Roles are shared by the pools, but an administrator sees only the users of the own pool: a
-- role that users of another pool hold could be deleted (their login then finds no role) or made
-- an administrators' role (their sessions then run with the administrators' rights) by an
-- administrator who cannot see that anybody else holds it. Such a role keeps its id, its
-- application and its tier, and stays; its name, description and tabs remain everybody's to edit.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_roles_held_elsewhere: its current text is db/routines/quendrix/app_roles_held_elsewhere.sql

CREATE TRIGGER app_roles_held_elsewhere BEFORE UPDATE OR DELETE ON app_roles
    FOR EACH ROW EXECUTE FUNCTION app_roles_held_elsewhere();
