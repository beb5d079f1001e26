-- Demo: what the Yard Clerk role may not use in the main window, and one clerk exempt from
-- one of those rules.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_security (appid, userid, form, control, value, formmode)
SELECT 4, r.id, 'frmMain', v.control, v.value, 0
FROM (VALUES
    ('actAppUsers', 2),  -- the users editor: hidden
    ('itmOptions', 1),   -- the configuration options: shown, but disabled
    ('itmRolodex', 2)    -- the phone book: hidden, except for the user below
) AS v (control, value)
JOIN app_roles r ON r.appid = 4 AND r.role = 'Yard Clerk';

-- A user row cancels the role's rule for that control whatever its value.
INSERT INTO app_security (appid, userid, form, control, value, formmode)
SELECT 4, u.id, 'frmMain', 'itmRolodex', 2, 0
FROM app_users u
WHERE u.logindomain = 'DEMO' AND u.username = 'clerk';
