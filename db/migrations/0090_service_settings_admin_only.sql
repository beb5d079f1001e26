-- The addresses of the outside services (sales tax, e-signature, registration inquiry) and the
-- title transfer fee are the administrators' settings: an ordinary session cannot write, move
-- or remove them, whichever client sends the statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_user_settings_guarded: its current text is db/routines/quendrix/app_user_settings_guarded.sql
CREATE TRIGGER app_user_settings_guarded BEFORE INSERT OR UPDATE OR DELETE ON app_user_settings
    FOR EACH ROW EXECUTE FUNCTION app_user_settings_guarded();
