-- Demo: a rule on a main-window item that exists today, so the clerk's restriction shows.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_security (appid, userid, form, control, value, formmode)
SELECT 4, r.id, 'frmMain', 'actWhatsNew', 2, 0
FROM app_roles r
WHERE r.appid = 4 AND r.role = 'Yard Clerk';
