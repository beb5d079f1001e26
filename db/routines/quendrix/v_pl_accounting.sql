-- after: 0087_vendor_accounting_periods
-- The journal with the names the Accounting tab shows beside each entry; the session's row
-- policies apply to every table it reads.
CREATE OR REPLACE VIEW quendrix.v_pl_accounting WITH (security_invoker=true) AS
 SELECT a.id,
    a.pool_id,
    a.inventory_id,
    a.ctrl_num,
    a.trans_date,
    a.trans_type,
    a.trans_code,
    a.trans_name,
    a.trans_name_2,
    a.trans_name_3,
    a.trans_sign,
    a.trans_amount,
    a.period,
    a.original_id,
    a.trans_doc_number,
    a.date_created,
    a.accounting_date,
    a.reversed,
    a.location_id,
    a.vendor_id,
    a.buyer_id,
    a.trans_class,
    p.code::character varying(10) AS pool_code,
    p.name AS pool_name,
    i.vin::character varying(20) AS vin,
    i.year,
    i.make::character varying(25) AS make,
    i.model,
    l.short_name AS yard_code,
    l.name AS yard_name,
    v.code AS vendor_code,
    v.name AS vendor_name,
    b.code AS buyer_code,
    b.name AS buyer_name
   FROM pl_accounting a
     JOIN pl_pool p ON p.id = a.pool_id
     LEFT JOIN pl_inventory i ON i.id = a.inventory_id
     LEFT JOIN pl_location l ON l.id = a.location_id
     LEFT JOIN pl_company v ON v.id = a.vendor_id
     LEFT JOIN pl_company b ON b.id = a.buyer_id;
REVOKE ALL ON quendrix.v_pl_accounting FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_accounting TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_accounting TO zelto_user;
