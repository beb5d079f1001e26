-- after: 2203_credit_limits_of_each_pool
-- Bidders with their company: the Buyers list. Balances are the session's pool's (an account
-- another pool keeps shows none), and so are the credit limits (each pool's own).
CREATE OR REPLACE VIEW v_pl_buyers WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, o.active AS orgbox_active, nvl(o.is_company_owner, 0) AS owner,
       c.id AS company_id, c.code AS company_code, c.name AS company_name, c.active AS company_active,
       ct.name AS company_type, c.company_type_id,
       c.address AS company_address, c.city AS company_city, c.state AS company_state, c.zip AS company_zip,
       c.phone AS company_phone, c.fax AS company_fax, c.email AS company_email,
       o.paid_amount, o.paid_date, o.paid_thru,
       c.paid_amount AS company_paid_amount, c.paid_date AS company_paid_date, c.paid_thru AS company_paid_thru,
       c.sales_tax_number, c.dealer_license, c.dealer_expiration_date, c.salvage_license,
       c.salvage_expiration_date, c.letter_of_use,
       (SELECT min(l.expiration_date) FROM pl_license l
        WHERE l.object_type = 1 AND l.object_id = c.id AND nvl(l.active, 1) = 1) AS company_license_expiration,
       (SELECT min(l.expiration_date) FROM pl_license l
        WHERE l.object_type = 2 AND l.object_id = o.id AND nvl(l.active, 1) = 1) AS bidder_license_expiration,
       nvl(o.badge_pending, 0) AS badge_pending,
       nvl(c.contact_method, 'None') AS contact_method, nvl(c.send_sale_list_method, 'None') AS send_sale_list_method,
       CASE WHEN li.id IS NULL THEN 0 ELSE 1 END AS has_web_login, li.login_name AS web_login_name,
       0 AS vb_exist, 0 AS vb_1, 0 AS vb_2, 0 AS vb_3,
       CASE WHEN o.account_pool_id IS NULL OR o.account_pool_id = (SELECT session_pool_id()) THEN o.on_account END::numeric(12, 2) AS on_account,
       (SELECT L.credit_limit FROM pl_account_limit L WHERE L.pool_id = (SELECT session_pool_id()) AND L.orgbox_id = o.id) AS credit_limit,
       CASE WHEN c.account_pool_id IS NULL OR c.account_pool_id = (SELECT session_pool_id()) THEN c.on_account END::numeric(12, 2)
           AS company_on_account,
       (SELECT L.credit_limit FROM pl_account_limit L WHERE L.pool_id = (SELECT session_pool_id()) AND L.company_id = c.id)
           AS company_credit_limit,
       nvl(c.auto_delivery, 0) AS auto_delivery, nvl(c.auto_draft_fee, 0) AS auto_draft,
       nvl(c.auto_misc_fee, 0) AS auto_misc, nvl(c.auto_gate_fee, 0) AS auto_gate,
       nvl(c.auto_load_fee, 0) AS auto_load, nvl(c.auto_title_fee, 0) AS auto_title,
       o.notes AS bidder_notes, c.manual_alarm,
       c.bfp_id, bfp.plan_code AS bfp_code, bfp.plan_name AS bfp_name,
       o.inventory_num, o.name_for_title, c.natb_num,
       upper(c.name) AS upper_company_name, upper(o.name) AS upper_name, c.domain_id,
       -- With two auctions on one day a bidder holds a paddle in each: each with its auction.
       (SELECT string_agg(a.code || ' #' || ab.paddle_num, ', ' ORDER BY a.the_date, a.code)
        FROM pl_auction_buyers ab JOIN pl_auction a ON a.id = ab.auction_id
        WHERE ab.buyer_id = o.id AND ab.paddle_num IS NOT NULL AND a.pool_id = (SELECT session_pool_id())
          AND a.the_date >= trunc(sysdate()) AND a.the_date < trunc(sysdate()) + 1) AS todays_paddles
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
LEFT JOIN pl_company_type ct ON ct.id = c.company_type_id
LEFT JOIN pl_login_info li ON li.id = o.login_info_id
LEFT JOIN pl_bfp bfp ON bfp.id = c.bfp_id
WHERE o.type = 6;
ALTER VIEW quendrix.v_pl_buyers SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_buyers FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_buyers TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_buyers TO zelto_user;
