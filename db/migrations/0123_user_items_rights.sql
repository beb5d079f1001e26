-- Which saved searches of the User Items tab a user may run is an administrator's choice: an
-- ordinary session cannot grant itself (or anybody) searches by writing the setting, whichever
-- client sends the statement. The searches themselves are string-table rows, which only the
-- administrator tier writes already.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_user_settings_guarded: its current text is db/routines/quendrix/app_user_settings_guarded.sql
