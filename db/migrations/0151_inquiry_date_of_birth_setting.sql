-- The registration inquiry service asks for a date of birth with every request; it is the pool's
-- account detail at that service, so it lives in a setting that only an administrator writes,
-- like the service's address.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.app_user_settings_guarded: its current text is db/routines/quendrix/app_user_settings_guarded.sql
