-- What the intake documents (pickup orders, inventory sheets, sticker sets, guarantee letter
-- requests) read of a vehicle: the vehicle with its vendor, representative, office and pool, its
-- loss codes, the digits of fax numbers and the values its comments carry under a tag.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.ufn_string_strip: its current text is db/routines/quendrix/ufn_string_strip.sql
-- Routine quendrix.pl_get_car_comment: its current text is db/routines/quendrix/pl_get_car_comment.sql
-- View quendrix.vw_pl_loss_codes: its current text is db/routines/quendrix/vw_pl_loss_codes.sql
-- View quendrix.vw_pl_assignment_vendor: its current text is db/routines/quendrix/vw_pl_assignment_vendor.sql
