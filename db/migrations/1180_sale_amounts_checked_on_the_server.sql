-- The sale routines check the amounts they are given as the money routines do: a sale written by
-- bid entry or a console, a will call's confirm and a sale's correction refuse NaN, an
-- infinity, an amount beyond the money columns and one that is not whole cents, besides the
-- wrong sign. A NaN compared with 0 is never below it, so a NaN bid, sale amount or buyer fee
-- passed the sign checks and was stopped only by the column (with the column's words); a half
-- cent was rounded by the column without a word, so the books held another sale than the one
-- the clerk confirmed and the exception log named.
-- Signs: a bid is above 0; a sale amount a will call sells at, or a correction gives, and a
-- buyer fee are 0 or more.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
