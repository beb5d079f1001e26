-- The partner data files of the Reports tab's "Export" menu: the salvage records (NICB, ISO), the
-- electronic wholesale report and the Nation Wide data file, each a view or stored query whose
-- every column is a fixed-width text (docs/partner-files.md gives the widths, padding and codes);
-- the address the ASPA file is mailed to; the owner's identity that the salvage records carry;
-- and the marking of vehicles reported to NICB. The catalogue rows of the menu close the file.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_pool ADD COLUMN aspa_email varchar(100);

-- The owner's identity, asked by the salvage records only.
ALTER TABLE pl_inventory
    ADD COLUMN owner_dob timestamp,
    ADD COLUMN owner_ssn varchar(11),
    ADD COLUMN owner_driver_lic varchar(30);

-- The field makers below are inlined into the views' queries (a file of 50,000 records calls
-- them millions of times): plain expressions without a SET clause, every function named with its
-- schema.

-- A field of a fixed record: the text in upper case, trimmed, line breaks and tabs made blanks
-- (a record must stay one line), cut or padded with blanks on the right to the width.
CREATE FUNCTION pl_fixed_text(value text, width integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT pg_catalog.rpad(pg_catalog.upper(pg_catalog.btrim(pg_catalog.translate(coalesce(value, ''), E'\r\n\t', '   '))), width) $$;

-- A whole number right-aligned with leading zeros (a fraction is rounded; none: zeros; a number
-- too long keeps its last digits).
CREATE FUNCTION pl_fixed_number(value numeric, width integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT pg_catalog.right(pg_catalog.lpad(pg_catalog.abs(pg_catalog.round(coalesce(value, 0)))::text, width, '0'), width) $$;

-- A date as YYYYMMDD; none: eight blanks. Stable as to_char is, so that it is inlined.
CREATE FUNCTION pl_fixed_date(value timestamp) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT coalesce(pg_catalog.to_char(value, 'YYYYMMDD'), '        ') $$;

GRANT EXECUTE ON FUNCTION pl_fixed_text(text, integer), pl_fixed_number(numeric, integer), pl_fixed_date(timestamp)
    TO zelto_user, zelto_admin;

-- The salvage record of a vehicle sold (NICB's layout): the vehicle, its sale, the buyer (the
-- buying office and its company) and the owner it came from. Rows only through the sessions'
-- row policies (security invoker).
CREATE VIEW vw_pl_iso_salvage WITH (security_invoker = true) AS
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
       pl_fixed_text(b.last_name, 20) AS buyl,
       pl_fixed_text(b.first_name, 15) AS buyf,
       pl_fixed_text(b.middle_name, 1) AS buym,
       pl_fixed_text(bc.name, 35) AS buyb,
       pl_fixed_text(coalesce(b.address1, bc.address), 35) AS badd,
       pl_fixed_text(coalesce(b.city, bc.city), 20) AS bcty,
       pl_fixed_text(coalesce(b.state, bc.state), 2) AS bst,
       pl_fixed_text(replace(coalesce(b.zip, bc.zip), '-', ''), 9) AS bzip,
       pl_fixed_text(split_part(btrim(i.owner), ' ', array_length(string_to_array(btrim(i.owner), ' '), 1)), 20) AS naml,
       pl_fixed_text(CASE WHEN btrim(i.owner) LIKE '% %' THEN split_part(btrim(i.owner), ' ', 1) END, 15) AS namf,
       pl_fixed_text(NULL, 1) AS namm,
       pl_fixed_text(i.owner_name, 35) AS namb,
       pl_fixed_text(i.owner_address, 35) AS nadd,
       pl_fixed_text(i.owner_city, 20) AS ncty,
       pl_fixed_text(i.owner_state, 2) AS nst,
       pl_fixed_text(replace(i.owner_zip, '-', ''), 9) AS nzip,
       pl_fixed_date(i.owner_dob) AS dob,
       pl_fixed_text(regexp_replace(i.owner_ssn, '\D', '', 'g'), 9) AS ssn,
       pl_fixed_text(i.owner_driver_lic, 20) AS dl,
       pl_fixed_text(regexp_replace(coalesce(i.owner_home_phone, i.owner_work_phone), '\D', '', 'g'), 10) AS phn,
       pl_fixed_text(v.nicb_code, 5) AS inscode,
       pl_fixed_text(i.claim_num, 20) AS clmnr,
       pl_fixed_text(NULL, 20) AS misc,
       pl_fixed_number(i.id, 10) AS echo
FROM pl_inventory i
JOIN pl_orgbox b ON b.id = i.buyer_id
JOIN pl_company bc ON bc.id = b.company_id
LEFT JOIN pl_orgbox v ON v.id = i.filing_id
LEFT JOIN (SELECT DISTINCT ON (upper(x.make)) upper(x.make) AS make, x.code FROM pl_nicb_make x
           ORDER BY upper(x.make), x.code) m ON m.make = upper(i.make)
WHERE i.sale_date IS NOT NULL AND nvl(i.not_vehicle, 0) = 0;

-- ISO's layout: NICB's record with the owner's address fields named add, cty, st, zip, and the
-- salvage disposition and title after it.
CREATE VIEW v_pl_iso_salvage WITH (security_invoker = true) AS
SELECT s.id, s.pool_id, s.sale_date, s.msgkey, s.vyr, s.vma, s.vmo, s.vst, s.vin, s.eng, s.chas, s.tran, s.mile,
       s.vms, s.ems, s.tms, s.pos, s.dos, s.acv, s.rec, s.app, s.col, s.buyl, s.buyf, s.buym, s.buyb, s.badd, s.bcty,
       s.bst, s.bzip, s.naml, s.namf, s.namm, s.namb, s.nadd AS "add", s.ncty AS cty, s.nst AS st, s.nzip AS zip, s.dob,
       s.ssn, s.dl, s.phn, s.inscode, s.clmnr, s.misc, s.echo,
       -- S: sold as salvage; the disposition: DM dismantled when a dismantler bought it, else RB
       -- (to be rebuilt); exported: N.
       pl_fixed_text('S', 1) AS salcode,
       pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN 'DM' ELSE 'RB' END, 2) AS vehdisp,
       pl_fixed_text('N', 1) AS vehexp,
       pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN concat_ws(' ', bc.address, bc.city, bc.state) END, 35) AS dismloc,
       pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN bc.salvage_license END, 20) AS dismlic,
       pl_fixed_text(CASE WHEN t.name ILIKE 'Dismantler%' THEN i.ctrl_num::text END, 10) AS disstk,
       pl_fixed_text(i.title_state, 2) AS titjur,
       pl_fixed_text(i.title_num, 20) AS titnum
FROM vw_pl_iso_salvage s
JOIN pl_inventory i ON i.id = s.id
JOIN pl_orgbox b ON b.id = i.buyer_id
JOIN pl_company bc ON bc.id = b.company_id
LEFT JOIN pl_company_type t ON t.id = bc.company_type_id;

-- The electronic wholesale report: one record per vehicle sold, sold to the buying company,
-- through the pool, by the vendor company.
CREATE VIEW vw_pl_wholesale WITH (security_invoker = true) AS
SELECT i.id, i.pool_id, i.sale_date,
       pl_fixed_number(i.ctrl_num, 8) AS txtvln,
       pl_fixed_text(i.vin, 17) AS txtvin,
       pl_fixed_text(i.make, 15) AS txtmake,
       pl_fixed_number(i.year, 4) AS txtyrmdl,
       pl_fixed_text(i.model, 20) AS txtmodel,
       pl_fixed_text(i.body_type, 10) AS txtbtm,
       pl_fixed_date(coalesce(i.offlot_date, i.delivery_date)) AS txtdtdlv,
       pl_fixed_date(i.sale_date) AS txtdtsld,
       pl_fixed_number(CASE WHEN i.mileage_current ~ '^\s*\d{1,9}\s*$' THEN i.mileage_current::numeric END, 7) AS txtnumod,
       pl_fixed_text(bc.name, 35) AS txtsldtonm,
       pl_fixed_text(bc.dealer_license, 15) AS txtsldtodl,
       pl_fixed_text(bc.address, 35) AS txtsldtoadd,
       pl_fixed_text(bc.city, 20) AS txtsldtocty,
       pl_fixed_text(bc.state, 2) AS txtsldtost,
       pl_fixed_text(replace(bc.zip, '-', ''), 9) AS txtsldtozpc,
       pl_fixed_text(p.name, 35) AS txtsldthnm,
       pl_fixed_text(p.code, 15) AS txtsldthdl,
       pl_fixed_text(p.address, 35) AS txtsldthadd,
       pl_fixed_text(p.city, 20) AS txtsldthcty,
       pl_fixed_text(p.state, 2) AS txtsldthst,
       pl_fixed_text(replace(p.zip, '-', ''), 9) AS txtsldthzpc,
       pl_fixed_text(vc.name, 35) AS txtsldbynm,
       pl_fixed_text(vc.dealer_license, 15) AS txtsldbydl,
       pl_fixed_text(vc.address, 35) AS txtsldbyadd,
       pl_fixed_text(vc.city, 20) AS txtsldbycty,
       pl_fixed_text(vc.state, 2) AS txtsldbyst,
       pl_fixed_text(replace(vc.zip, '-', ''), 9) AS txtsldbyzpc
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id
JOIN pl_orgbox b ON b.id = i.buyer_id
JOIN pl_company bc ON bc.id = b.company_id
LEFT JOIN pl_orgbox vo ON vo.id = i.filing_id
LEFT JOIN pl_company vc ON vc.id = vo.company_id
WHERE i.sale_date IS NOT NULL;

GRANT SELECT ON vw_pl_iso_salvage, v_pl_iso_salvage, vw_pl_wholesale TO zelto_user, zelto_admin;

-- Marks the vehicles of a NICB file reported, all or none: every id must be a vehicle of the
-- session's pool (else nothing is marked and the call fails), and the marking passes the guard
-- on closed vehicles (a sold vehicle is often closed) for this one column only. The count marked.
CREATE FUNCTION pl_mark_nicb_reported(ids integer[]) RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    wanted integer := (SELECT count(DISTINCT x) FROM unnest(ids) AS x);
    marked integer;
BEGIN
    IF ids IS NULL OR EXISTS (SELECT 1 FROM unnest(ids) AS x WHERE x IS NULL) THEN
        RAISE EXCEPTION 'No vehicles to mark.' USING ERRCODE = 'P0001';
    END IF;
    IF (SELECT count(*) FROM pl_inventory i WHERE i.id = ANY (ids) AND i.pool_id = session_pool_id()) <> wanted THEN
        RAISE EXCEPTION 'Some of these vehicles are not vehicles of this pool: none was marked.' USING ERRCODE = 'P0002';
    END IF;
    PERFORM owner_step_begin('report to nicb');
    UPDATE pl_inventory SET nicb_reported_date = sysdate() WHERE id = ANY (ids) AND pool_id = session_pool_id();
    GET DIAGNOSTICS marked = ROW_COUNT;
    PERFORM owner_step_end();
    RETURN marked;
END
$$;
REVOKE ALL ON FUNCTION pl_mark_nicb_reported(integer[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_mark_nicb_reported(integer[]) TO zelto_user, zelto_admin;

CREATE OR REPLACE FUNCTION pl_inventory_refuse_closed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF OLD.action_pending = 0 AND quendrix.session_is_clerk()
       AND NOT (quendrix.owner_step_is('move off lot')
                AND (to_jsonb(NEW) - 'offlot_date') = (to_jsonb(OLD) - 'offlot_date'))
       AND NOT (quendrix.owner_step_is('report to nicb')
                AND (to_jsonb(NEW) - 'nicb_reported_date') = (to_jsonb(OLD) - 'nicb_reported_date')) THEN
        RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

-- Nation Wide's data file: a title row naming the data, then one record per vehicle of the
-- vendor company on the pool's lots on the day (arrived by then, not yet gone off the lot).
CALL public.put_report_sql(ARRAY['NationWideData.qry'], $sql$
SELECT X.record FROM (
 SELECT 0 AS part, NULL::bigint AS ctrl_num,
  'Nation Wide Data of ' || C.name || ' on ' || to_char(PRM.on_day, 'MM/DD/YYYY') AS record
 FROM (SELECT cast(:vendor_id as integer) AS vendor_id,
  to_date(cast(:start_date as text), 'DD-MON-YYYY') AS on_day) PRM
 JOIN pl_company C ON C.id = PRM.vendor_id
 UNION ALL
 SELECT 1, I.ctrl_num,
  pl_fixed_text(I.claim_num, 20) || pl_fixed_number(I.ctrl_num, 10) || pl_fixed_text(I.vin, 17)
  || pl_fixed_number(I.year, 4) || pl_fixed_text(I.make, 15) || pl_fixed_text(I.model, 20)
  || pl_fixed_date(I.loss_date) || pl_fixed_date(I.pickup_date) || pl_fixed_date(I.moved_to_lot_date)
  || pl_fixed_text(L.name, 30) || pl_fixed_number(cast(PRM.on_day::date - trunc(coalesce(I.moved_to_lot_date, I.pickup_date))::date as numeric), 5)
 FROM (SELECT cast(:pool_id as integer) AS pool_id, cast(:vendor_id as integer) AS vendor_id,
  to_date(cast(:start_date as text), 'DD-MON-YYYY') AS on_day) PRM
 JOIN pl_inventory I ON I.pool_id = PRM.pool_id
 JOIN pl_orgbox O ON O.id = I.filing_id AND O.company_id = PRM.vendor_id
 LEFT JOIN pl_location L ON L.id = I.location_id
 WHERE coalesce(I.moved_to_lot_date, I.pickup_date) < PRM.on_day + 1
  AND (I.offlot_date IS NULL OR I.offlot_date >= PRM.on_day + 1)
  AND nvl(I.not_vehicle, 0) = 0
) X
ORDER BY X.part, X.ctrl_num
$sql$);

-- The "Export" menu, last in the regular menu (the whole-car menu has none). Each row's action
-- is one of the Reports window's partner file writers; the row gives its prompt's caption and
-- date defaults.
CALL public.put_report_entry('REGULAR', 9010, 'Export > E-mail Data to Carfax ', 'ECarfax1', action => 'actExportCarfaxData',
    dialog => 'Export/Carfax: Select PickUp Date Range ...', start_date => 'prev_month_first', end_date => 'prev_month_last',
    output => 0);
CALL public.put_report_entry('REGULAR', 9020, 'Export > E-mail Data to ASPA', 'EmailDatatoASPA1', action => 'actExportAspaData',
    dialog => 'Export/ASPA: Select PickUp Date Range ...', start_date => 'prev_month_first', end_date => 'prev_month_last',
    output => 0);
CALL public.put_report_entry('REGULAR', 9030, 'Export > FTP Salvage Data to NICB', 'FTPDatatoNICB1', action => 'actExportNicbData',
    dialog => 'NICB Export: Select Sale Date Range ...', start_date => 'next_auction', end_date => 'next_auction', output => 0);
CALL public.put_report_entry('REGULAR', 9040, 'Export > FTP Salvage Data to ISO', 'FTPSalvageDatatoISO1', action => 'actExportIsoData',
    dialog => 'NICB Export: Select Sale Date Range ...', start_date => 'prev_month_first', end_date => 'prev_month_last',
    output => 0);
CALL public.put_report_entry('REGULAR', 9050, 'Export > Nation Wide Data', 'NationWideData1', action => 'actExportQueryFileToText',
    dialog => 'Select...', start_date => 'today', output => 0);
CALL public.put_report_entry('REGULAR', 9060, 'Export > Electronic Wholesale Report', 'ElectronicWholesaleReport1',
    action => 'actExportWholesaleReport', dialog => 'Wholesale Report: Select Sale Date Range ...',
    start_date => 'prev_month_first', end_date => 'prev_month_last', output => 0);
