-- The salvage and wholesale files left out every sold vehicle without a buyer on file: the
-- buyer's fields were an inner join. Such a vehicle was neither in the NICB, ISO or wholesale
-- file nor marked reported, so it was never reported at all. It is now listed with blank buyer
-- (sold-to) fields, its record as long as any other.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_salvage_record: its current text is db/routines/quendrix/vw_pl_salvage_record.sql
-- View quendrix.vw_pl_wholesale: its current text is db/routines/quendrix/vw_pl_wholesale.sql
