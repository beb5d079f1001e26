-- The stripped form of a claim number: letters and digits only, upper-cased, empty as NULL; the
-- same form the vehicle trigger keeps in stripped_claim_num, so that a typed claim number finds
-- its duplicates through the (pool_id, stripped_claim_num) index whatever its punctuation or case.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.ufn_string_strip: its current text is db/routines/quendrix/ufn_string_strip.sql
-- View quendrix.vw_pl_company_vendor: its current text is db/routines/quendrix/vw_pl_company_vendor.sql
