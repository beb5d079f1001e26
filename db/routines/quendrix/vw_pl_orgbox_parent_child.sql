-- after: 0038_configuration_dpv
-- Reports-to links with both ends.
CREATE OR REPLACE VIEW vw_pl_orgbox_parent_child WITH (security_invoker = true) AS
SELECT r.parent_orgbox_id, r.child_orgbox_id, p.name AS parent_name, p.type AS parent_type, p.active AS parent_active,
       c.name AS child_name, c.type AS child_type, c.active AS child_active, c.company_id
FROM pl_orgbox_relationship r
JOIN pl_orgbox p ON p.id = r.parent_orgbox_id
JOIN pl_orgbox c ON c.id = r.child_orgbox_id;
ALTER VIEW quendrix.vw_pl_orgbox_parent_child SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_orgbox_parent_child FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_orgbox_parent_child TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_orgbox_parent_child TO zelto_user;
