-- The car editor's towing and sale pages: ZIP centroids and the distance between two ZIP
-- codes (zones of a pickup place), the companies' pickup and delivery locations, and taking a
-- vehicle off an auction's sale line.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The centre of each ZIP code, in degrees.
ALTER TABLE zip_codes
    ADD COLUMN IF NOT EXISTS latitude numeric(9, 6),
    ADD COLUMN IF NOT EXISTS longitude numeric(9, 6);
-- Routine quendrix.usp_distance_zip: its current text is db/routines/quendrix/usp_distance_zip.sql
-- Routine quendrix.usp_pl_delcar_from_sale_line: its current text is db/routines/quendrix/usp_pl_delcar_from_sale_line.sql
