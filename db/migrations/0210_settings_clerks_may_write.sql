-- The user settings an ordinary session may write are a list: the user's own window and printer
-- choices, each in the user's own row. Every other setting (the services' addresses, the licence
-- parser, the accounting link, the title transfer fee, another user's searches, anything kept for
-- all users with '*') is an administrator's, whatever name a client invents. The rule holds for
-- the session whichever database role runs the statement, so a routine that runs with its
-- owner's rights does not carry a clerk past it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.session_is_clerk: its current text is db/routines/quendrix/session_is_clerk.sql
-- Routine quendrix.clerk_may_write_setting: its current text is db/routines/quendrix/clerk_may_write_setting.sql
-- Routine quendrix.app_user_settings_guarded: its current text is db/routines/quendrix/app_user_settings_guarded.sql
