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
-- Routine quendrix.pl_fixed_text: its current text is db/routines/quendrix/pl_fixed_text.sql
-- Routine quendrix.pl_fixed_number: its current text is db/routines/quendrix/pl_fixed_number.sql
-- Routine quendrix.pl_fixed_date: its current text is db/routines/quendrix/pl_fixed_date.sql
-- View quendrix.vw_pl_iso_salvage: its current text is db/routines/quendrix/vw_pl_iso_salvage.sql
-- View quendrix.v_pl_iso_salvage: its current text is db/routines/quendrix/v_pl_iso_salvage.sql
-- View quendrix.vw_pl_wholesale: its current text is db/routines/quendrix/vw_pl_wholesale.sql
-- Routine quendrix.pl_mark_nicb_reported: its current text is db/routines/quendrix/pl_mark_nicb_reported.sql
-- Routine quendrix.pl_inventory_refuse_closed: its current text is db/routines/quendrix/pl_inventory_refuse_closed.sql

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
