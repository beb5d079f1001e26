-- after: 1231_owner_ids_only_where_shown
CREATE OR REPLACE VIEW vw_pl_salvage_record WITH (security_invoker = true) AS
SELECT i.id, i.pool_id, i.sale_date,
       pl_fixed_number(i.ctrl_num, 10) AS msgkey,
       pl_fixed_number(i.year, 4) AS vyr,
       pl_fixed_text(coalesce(nullif(i.nicb_make, ''), m.code, i.make), 4) AS vma,
       pl_fixed_text(i.model, 20) AS vmo,
       pl_fixed_text(i.body_type, 2) AS vst,
       pl_fixed_text(i.vin, 20) AS vin,
       pl_fixed_text(i.engine, 10) AS eng,
       pl_fixed_text(NULL, 10) AS chas,
       pl_fixed_text(i.transmission, 10) AS tran,
       pl_fixed_number(CASE WHEN i.mileage_current ~ '^\s*\d{1,9}\s*$' THEN i.mileage_current::numeric END, 7) AS mile,
       pl_fixed_text(CASE WHEN nvl(i.missing_parts, 0) <> 0 THEN 'Y' ELSE 'N' END, 1) AS vms,
       pl_fixed_text(CASE WHEN nvl(i.option_engine_turns, 1) = 0 THEN 'Y' ELSE 'N' END, 1) AS ems,
       pl_fixed_text('N', 1) AS tms,
       pl_fixed_date(i.pickup_date) AS pos,
       pl_fixed_date(i.sale_date) AS dos,
       pl_fixed_number(i.acv, 9) AS acv,
       pl_fixed_number(i.bid_amt, 9) AS rec,
       pl_fixed_number(i.salvage_value, 9) AS app,
       pl_fixed_text(i.color, 10) AS col,
       y.buyl, y.buyf, y.buym, y.buyb, y.badd, y.bcty, y.bst, y.bzip,
       pl_fixed_text(split_part(btrim(i.owner), ' ', array_length(string_to_array(btrim(i.owner), ' '), 1)), 20) AS naml,
       pl_fixed_text(CASE WHEN btrim(i.owner) LIKE '% %' THEN split_part(btrim(i.owner), ' ', 1) END, 15) AS namf,
       pl_fixed_text(NULL, 1) AS namm,
       pl_fixed_text(i.owner_name, 35) AS namb,
       pl_fixed_text(i.owner_address, 35) AS nadd,
       pl_fixed_text(i.owner_city, 20) AS ncty,
       pl_fixed_text(i.owner_state, 2) AS nst,
       pl_fixed_text(replace(i.owner_zip, '-', ''), 9) AS nzip,
       pl_fixed_date(o.owner_dob) AS dob,
       pl_fixed_text(regexp_replace(o.owner_ssn, '\D', '', 'g'), 9) AS ssn,
       pl_fixed_text(o.owner_driver_lic, 20) AS dl,
       pl_fixed_text(regexp_replace(coalesce(i.owner_home_phone, i.owner_work_phone), '\D', '', 'g'), 10) AS phn,
       pl_fixed_text(v.nicb_code, 5) AS inscode,
       pl_fixed_text(i.claim_num, 20) AS clmnr,
       pl_fixed_text(NULL, 20) AS misc,
       pl_fixed_number(i.id, 10) AS echo,
       pl_fixed_text('S', 1) AS salcode,
       y.vehdisp,
       pl_fixed_text('N', 1) AS vehexp,
       y.dismloc, y.dismlic,
       pl_fixed_text(CASE WHEN y.dismantler THEN i.ctrl_num::text END, 10) AS disstk,
       pl_fixed_text(i.title_state, 2) AS titjur,
       pl_fixed_text(i.title_num, 20) AS titnum
FROM pl_inventory i
LEFT JOIN pl_inventory_owner_ids o ON o.inventory_id = i.id
-- The buying office and its company; a dismantler's address and licence go with the record.
-- Always one row: a vehicle sold without a buyer on file is listed with blank buyer fields.
JOIN LATERAL (
    SELECT pl_fixed_text(b.last_name, 20) AS buyl,
           pl_fixed_text(b.first_name, 15) AS buyf,
           pl_fixed_text(b.middle_name, 1) AS buym,
           pl_fixed_text(bc.name, 35) AS buyb,
           pl_fixed_text(coalesce(b.address1, bc.address), 35) AS badd,
           pl_fixed_text(coalesce(b.city, bc.city), 20) AS bcty,
           pl_fixed_text(coalesce(b.state, bc.state), 2) AS bst,
           pl_fixed_text(replace(coalesce(b.zip, bc.zip), '-', ''), 9) AS bzip,
           pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN 'DM' ELSE 'RB' END, 2) AS vehdisp,
           pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN concat_ws(' ', bc.address, bc.city, bc.state) END, 35) AS dismloc,
           pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN bc.salvage_license END, 20) AS dismlic,
           coalesce(t.name ILIKE 'Dismantler%', false) AS dismantler
    FROM (SELECT i.buyer_id AS id) k
    LEFT JOIN pl_orgbox b ON b.id = k.id
    LEFT JOIN pl_company bc ON bc.id = b.company_id
    LEFT JOIN pl_company_type t ON t.id = bc.company_type_id
    OFFSET 0) y ON true
LEFT JOIN pl_orgbox v ON v.id = i.filing_id
LEFT JOIN (SELECT DISTINCT ON (upper(x.make)) upper(x.make) AS make, x.code FROM pl_nicb_make x
           ORDER BY upper(x.make), x.code) m ON m.make = upper(i.make)
WHERE i.sale_date IS NOT NULL AND nvl(i.not_vehicle, 0) = 0;
ALTER VIEW quendrix.vw_pl_salvage_record SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_salvage_record FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_salvage_record TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_salvage_record TO zelto_user;
