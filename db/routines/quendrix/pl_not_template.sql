-- after: 0031_phone_book_event_groups_templates_partner_updates
CREATE OR REPLACE VIEW quendrix.pl_not_template WITH (security_invoker=true) AS
 SELECT qx_not_template.id,
    qx_not_template.user_code,
    qx_not_template.event_key,
    qx_not_template.car_domainid,
    qx_not_template.sdesc,
    qx_not_template.stoaddress,
    qx_not_template.sfromaddress,
    qx_not_template.sreturnaddress,
    qx_not_template.ssubj,
    qx_not_template.sbody,
    qx_not_template.ssql
   FROM qx_not_template;
REVOKE ALL ON quendrix.pl_not_template FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.pl_not_template TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.pl_not_template TO zelto_user;
