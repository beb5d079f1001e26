-- after: 0035_tow_calls_and_tow_checks
-- One item of a tow call as its documents print it: the pool's letterhead, the call and its
-- caller, the item with its number in the call and its towing truck, who is billed (the payee,
-- else the caller), its charges and payments as lines and totals, and the balance.
CREATE OR REPLACE VIEW vw_pl_tow_call_item WITH (security_invoker = true) AS
SELECT LH.name AS pool_name, LH.address AS pool_address, LH.city AS pool_city, LH.state AS pool_state,
       LH.zip AS pool_zip, LH.phone AS pool_phone, LH.fax AS pool_fax,
       C.id AS tow_call_id, C.call_type, C.call_desc, C.requested_by, C.contact_phone, C.received_by,
       C.received_date, C.cleared_date AS call_cleared_date, C.cancel_date,
       VC.name AS caller_name, VC.address AS caller_address, VC.city AS caller_city, VC.state AS caller_state,
       VC.zip AS caller_zip, VC.phone AS caller_phone,
       D.id AS detail_id, D.id AS invoice_id,
       row_number() OVER (PARTITION BY D.tow_call_id ORDER BY D.id) AS item_num,
       D.inventory_id, D.year, D.make, D.model, D.color, D.body_type, D.vin, D.license_plate_num,
       D.license_plate_state,
       coalesce(nullif(trim(D.vehicle_desc), ''),
                concat_ws(' ', coalesce(D.year::text, ''), coalesce(D.make, ''), coalesce(D.model, ''),
                          coalesce(D.color, ''))) AS vehicle,
       D.tow_position, D.pickup_name, D.pickup_contact, D.pickup_address_1, D.pickup_address_2, D.pickup_city,
       D.pickup_state, D.pickup_zip, D.pickup_phone, D.pickup_notes, D.pickup_xstreets, D.pickup_mileage,
       D.delivery_name, D.delivery_contact, D.delivery_address1, D.delivery_address2, D.delivery_city,
       D.delivery_state, D.delivery_zip, D.delivery_phone, D.delivery_notes, D.delivery_mileage,
       D.intow_date, D.arrived_date, D.cleared_date, D.tow_miles, D.tow_time_hours, D.tow_time_mins,
       D.owner_name, D.owner_phone, D.owner_claim_num, D.owner_dol,
       D.police_report_num, D.police_officer, D.police_hold_reason,
       T.dispatch_truck AS towing_truck, T.dispatch_driver AS towing_driver, T.dispatch_date, T.enroute_date,
       T.onscene_date,
       coalesce(nullif(trim(D.payee_name), ''), VC.name) AS bill_to_name,
       CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN VC.address ELSE D.payee_address END AS bill_to_address,
       CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN VC.city ELSE D.payee_city END AS bill_to_city,
       CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN VC.state ELSE D.payee_state END AS bill_to_state,
       CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN VC.zip ELSE D.payee_zip END AS bill_to_zip,
       coalesce(nullif(trim(D.invoice_num), ''), D.id::text) AS invoice_num,
       coalesce(D.invoice_date, D.cleared_date, C.received_date) AS invoice_date,
       CH.names AS charge_names, CH.kinds AS charge_types, CH.amounts AS charge_amounts,
       CH.total AS total_charges,
       PY.lines AS payment_lines, PY.amounts AS payment_amounts, PY.total AS total_payments,
       CH.total - PY.total AS balance
FROM pl_tow_call C
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = C.pool_id
JOIN pl_tow_call_details D ON D.tow_call_id = C.id
LEFT JOIN pl_company VC ON VC.id = C.vendor_id
LEFT JOIN pl_tow_call_trucks T ON T.id = D.pickup_tow_call_truck_id
CROSS JOIN LATERAL (
    SELECT coalesce(sum(nvl(X.amount, 0)), 0) AS total,
           string_agg(X.charge_name, chr(10) ORDER BY X.the_date, X.id) AS names,
           string_agg(coalesce(X.charge_type, ''), chr(10) ORDER BY X.the_date, X.id) AS kinds,
           string_agg('$' || to_char(nvl(X.amount, 0), 'FM999,999,990.00'), chr(10) ORDER BY X.the_date, X.id) AS amounts
    FROM pl_tow_call_charges X WHERE X.tow_call_detail_id = D.id
) CH
CROSS JOIN LATERAL (
    SELECT coalesce(sum(nvl(P.amount, 0)), 0) AS total,
           string_agg(to_char(P.the_date, 'MM/DD/YYYY') || '  ' || coalesce(P.num, '') || '  ' || coalesce(P.description, ''),
                      chr(10) ORDER BY P.the_date, P.id) AS lines,
           string_agg('$' || to_char(nvl(P.amount, 0), 'FM999,999,990.00'), chr(10) ORDER BY P.the_date, P.id) AS amounts
    FROM pl_tow_call_payments P WHERE P.tow_call_detail_id = D.id
) PY;
ALTER VIEW quendrix.vw_pl_tow_call_item SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_tow_call_item FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_call_item TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_call_item TO zelto_user;
