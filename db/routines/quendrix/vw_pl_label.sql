-- after: 0004_lookups_and_settings
CREATE OR REPLACE VIEW vw_pl_label WITH (security_invoker = true) AS
SELECT l.id, l.pool_id, l.name, l.macro, l.skip_blank_lines, t.query_text, l.number_of_copies,
       l.label_type_id
FROM pl_label l
LEFT JOIN pl_label_type t ON t.id = l.label_type_id;
ALTER VIEW quendrix.vw_pl_label SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_label FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_label TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_label TO zelto_user;
