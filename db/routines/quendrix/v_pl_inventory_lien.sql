-- after: 0052_lien_row_address_book_empty_assignments
CREATE OR REPLACE VIEW v_pl_inventory_lien WITH (security_invoker = true) AS
SELECT i.id, i.pool_id, i.ctrl_num, i.claim_num, i.year, i.make, i.model, i.vin, i.pickup_date,
       i.owner, d.owner_name, d.owner_address, d.owner_city, d.owner_state, d.owner_zip,
       d.id AS dmv_id, d.lienholder_id, l.name AS lienholder, d.lienholder_name,
       l.phone AS lienholder_phone, l.fax AS lienholder_fax, l.email AS lienholder_email,
       d.payoff_amount, d.payoff_valid_date, d.payoff_account,
       d.lienholder_lg_requet_sent, d.lienholder_lg_received, d.owner_paperwork_signed,
       d.lienholder_money_sent, d.lienholder_lien_released
FROM pl_inventory i
JOIN pl_inventory_dmv d ON d.inventory_id = i.id
LEFT JOIN pl_company l ON l.id = d.lienholder_id;
ALTER VIEW quendrix.v_pl_inventory_lien SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_inventory_lien FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory_lien TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory_lien TO zelto_user;
