-- after: 0005_companies_and_vehicles
-- The pool's vehicles as the sale-line window offers them, with the fields its filters test.
CREATE OR REPLACE VIEW vw_pl_inventory WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.year, I.make, I.model, I.claim_num, I.sale_date, I.readyforsale,
       I.legal_hold, I.title_state_received_date, I.dpv_paid_date, I.location_id, I.auction_id, I.vin,
       C.name AS vendor_name
FROM pl_inventory I
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company C ON C.id = O.company_id;
ALTER VIEW quendrix.vw_pl_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory TO zelto_user;
