-- after: 0087_vendor_accounting_periods
-- The journal with what its reports choose by: the vehicle's DPV step (0 none, 1 bought by the
-- pool, 2 sold again by the pool), whether it is an item other than a vehicle, its yard's network.
-- Amounts keep the journal's sign: money in and sales positive, money paid out negative. The
-- vehicle's sale date tells a payable (charges and payments of a vehicle sold by the report day)
-- from a receivable (those of a vehicle not sold yet). `cash` marks the entries of money that came
-- in or went out, which the cash journals list: the payments of the vendor and buyer classes, but
-- not On Account, a network pool's or Floor Plan rows and offsets (owed or promised, or money
-- moved between the company's own items), nor a receipt's netting of A/R against proceeds. A check
-- voided went out on its day, and its void (VOID) takes it back on the void's day: `money_out`
-- puts a void with the money paid out (as less of it), beside every entry of money paid out.
CREATE OR REPLACE VIEW vw_pl_report_journal WITH (security_invoker = true) AS
SELECT A.id, A.pool_id, A.period, A.trans_date, A.trans_class, A.trans_type, A.trans_code, A.trans_name,
       A.trans_amount, A.trans_doc_number, A.ctrl_num, A.year, A.make, A.model, A.location_id, A.yard_name,
       L.network_pool, A.vendor_id, A.vendor_code, A.vendor_name, A.buyer_id, A.buyer_code, A.buyer_name,
       CASE WHEN I.dpv_new_id IS NOT NULL THEN 1 WHEN I.dpv_original_id IS NOT NULL THEN 2 ELSE 0 END AS dpv_step,
       nvl(I.not_vehicle, 0) AS not_vehicle, A.inventory_id, I.sale_date,
       (A.trans_class IN ('VENDOR', 'BUYER') AND A.trans_type IN ('VPAY', 'ARPAY', 'PAYMENT', 'VOID')
        AND A.trans_code NOT IN ('VARPAYNET', 'VPAYNET', 'VPAYRECEIPT', 'BPAY6', 'BPAY7', 'BPAY10', 'BPAY11',
                                 'VARPAY6', 'VARPAY7', 'VARPAY10', 'VARPAY11')) AS cash,
       (A.trans_type = 'VOID' OR A.trans_amount < 0) AS money_out
FROM v_pl_accounting A
LEFT JOIN pl_inventory I ON I.id = A.inventory_id
LEFT JOIN pl_location L ON L.id = A.location_id;
ALTER VIEW quendrix.vw_pl_report_journal SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_journal FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_journal TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_journal TO zelto_user;
