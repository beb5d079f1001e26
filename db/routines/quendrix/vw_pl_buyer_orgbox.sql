-- after: 2203_credit_limits_of_each_pool
-- The bidders' view also tells whether a bidder registered for virtual bidding. The balances and
-- limits are the session's pool's: an account another pool keeps holds none of this pool's money
-- (the desk shows no balance and no credit there).
CREATE OR REPLACE VIEW vw_pl_buyer_orgbox WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax,
       o.email, o.active, o.active AS orgbox_active, c.domain_id, c.id AS company_id,
       c.code AS company_code, c.name AS company_name, c.company_type_id, c.active AS company_active,
       CASE WHEN c.account_pool_id IS NULL OR c.account_pool_id = (SELECT session_pool_id()) THEN c.on_account END::numeric(12, 2)
           AS company_on_account,
       o.notes AS bidder_notes,
       (SELECT L.credit_limit FROM pl_account_limit L WHERE L.pool_id = (SELECT session_pool_id()) AND L.company_id = c.id)
           AS company_credit_limit,
       (SELECT count(*) FROM vb_billing_item i WHERE i.pl_orgbox_id = o.id) AS vb_exist,
       CASE WHEN o.account_pool_id IS NULL OR o.account_pool_id = (SELECT session_pool_id()) THEN o.on_account END::numeric(12, 2)
           AS bidder_on_account,
       (SELECT L.credit_limit FROM pl_account_limit L WHERE L.pool_id = (SELECT session_pool_id()) AND L.orgbox_id = o.id)
           AS bidder_credit_limit
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE o.type = 6;
ALTER VIEW quendrix.vw_pl_buyer_orgbox SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_buyer_orgbox FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_buyer_orgbox TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_buyer_orgbox TO zelto_user;
