-- after: 0002_users_and_roles
-- The users of an application without their password hashes. security_invoker makes readers
-- need their own rights on the tables beneath, so the view opens nothing they lack.
CREATE OR REPLACE VIEW vw_tn_application_users WITH (security_invoker = true) AS
SELECT u.id, u.username, u.logindomain, u.qx_userid, u.fullname, u.email, u.enabled, u.external,
       u.restrictdomain, u.restrictuser, u.pool_id, u.location_id,
       a.appid, a.roleid, r.role
FROM app_users u
JOIN app_access a ON a.userid = u.id
LEFT JOIN app_roles r ON r.id = a.roleid;
ALTER VIEW quendrix.vw_tn_application_users SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_tn_application_users FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT SELECT ON quendrix.vw_tn_application_users TO zelto_admin;
GRANT SELECT ON quendrix.vw_tn_application_users TO zelto_user;
