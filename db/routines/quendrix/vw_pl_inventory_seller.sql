-- after: 0005_companies_and_vehicles
-- A vehicle with the letterhead of its pool and its seller (the vendor company of its filing
-- orgbox, the orgbox's own address where it has one): the head of the seller's documents.
CREATE OR REPLACE VIEW vw_pl_inventory_seller WITH (security_invoker = true) AS
SELECT LH.name AS pool_name, LH.address AS pool_address, LH.city AS pool_city, LH.state AS pool_state,
       LH.zip AS pool_zip, LH.phone AS pool_phone, LH.fax AS pool_fax,
       I.id AS inventory_id, I.ctrl_num, I.vin, I.year, I.make, I.model, I.claim_num,
       VC.name AS vendor_name, VO.name AS vendor_contact,
       nvl(VO.address1, VC.address) AS vendor_address, nvl(VO.city, VC.city) AS vendor_city,
       nvl(VO.state, VC.state) AS vendor_state, nvl(VO.zip, VC.zip) AS vendor_zip
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id;
ALTER VIEW quendrix.vw_pl_inventory_seller SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_inventory_seller FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_seller TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_seller TO zelto_user;
