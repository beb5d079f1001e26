-- after: 0053_buyers_badges_logins
CREATE OR REPLACE VIEW quendrix.vw_pl_wholesale WITH (security_invoker=true) AS
 SELECT i.id,
    i.pool_id,
    i.sale_date,
    pl_fixed_number(i.ctrl_num::numeric, 8) AS txtvln,
    pl_fixed_text(i.vin::text, 17) AS txtvin,
    pl_fixed_text(i.make::text, 15) AS txtmake,
    pl_fixed_number(i.year::numeric, 4) AS txtyrmdl,
    pl_fixed_text(i.model::text, 20) AS txtmodel,
    pl_fixed_text(i.body_type::text, 10) AS txtbtm,
    pl_fixed_date(COALESCE(i.offlot_date, i.delivery_date)) AS txtdtdlv,
    pl_fixed_date(i.sale_date) AS txtdtsld,
    pl_fixed_number(
        CASE
            WHEN i.mileage_current::text ~ '^\s*\d{1,9}\s*$'::text THEN i.mileage_current::numeric
            ELSE NULL::numeric
        END, 7) AS txtnumod,
    sto.txtsldtonm,
    sto.txtsldtodl,
    sto.txtsldtoadd,
    sto.txtsldtocty,
    sto.txtsldtost,
    sto.txtsldtozpc,
    sth.txtsldthnm,
    sth.txtsldthdl,
    sth.txtsldthadd,
    sth.txtsldthcty,
    sth.txtsldthst,
    sth.txtsldthzpc,
    sby.txtsldbynm,
    sby.txtsldbydl,
    sby.txtsldbyadd,
    sby.txtsldbycty,
    sby.txtsldbyst,
    sby.txtsldbyzpc
   FROM pl_inventory i
     JOIN LATERAL ( SELECT f.name_field,
            f.licence_field,
            f.address_field,
            f.city_field,
            f.state_field,
            f.zip_field
           FROM ( SELECT i.buyer_id AS id) k
             LEFT JOIN pl_orgbox b ON b.id = k.id
             LEFT JOIN pl_company bc ON bc.id = b.company_id
             CROSS JOIN LATERAL pl_fixed_party(bc.name::text, bc.dealer_license::text, bc.address::text, bc.city::text, bc.state::text, bc.zip::text) f(name_field, licence_field, address_field, city_field, state_field, zip_field)
         OFFSET 0) sto(txtsldtonm, txtsldtodl, txtsldtoadd, txtsldtocty, txtsldtost, txtsldtozpc) ON true
     JOIN LATERAL ( SELECT f.name_field,
            f.licence_field,
            f.address_field,
            f.city_field,
            f.state_field,
            f.zip_field
           FROM pl_pool p
             CROSS JOIN LATERAL pl_fixed_party(p.name::text, p.code::text, p.address::text, p.city::text, p.state::text, p.zip::text) f(name_field, licence_field, address_field, city_field, state_field, zip_field)
          WHERE p.id = i.pool_id
         OFFSET 0) sth(txtsldthnm, txtsldthdl, txtsldthadd, txtsldthcty, txtsldthst, txtsldthzpc) ON true
     JOIN LATERAL ( SELECT f.name_field,
            f.licence_field,
            f.address_field,
            f.city_field,
            f.state_field,
            f.zip_field
           FROM ( SELECT i.filing_id AS id) k
             LEFT JOIN pl_orgbox vo ON vo.id = k.id
             LEFT JOIN pl_company vc ON vc.id = vo.company_id
             CROSS JOIN LATERAL pl_fixed_party(vc.name::text, vc.dealer_license::text, vc.address::text, vc.city::text, vc.state::text, vc.zip::text) f(name_field, licence_field, address_field, city_field, state_field, zip_field)
         OFFSET 0) sby(txtsldbynm, txtsldbydl, txtsldbyadd, txtsldbycty, txtsldbyst, txtsldbyzpc) ON true
  WHERE i.sale_date IS NOT NULL;
REVOKE ALL ON quendrix.vw_pl_wholesale FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_wholesale TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_wholesale TO zelto_user;
