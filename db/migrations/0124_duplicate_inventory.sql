-- Duplicating a vehicle: a new vehicle of the same pool with the next stock number. It starts as
-- a repossession does (the first one's vehicle, yard and vendor data, none of its history: title
-- steps, sale, auction, payments, closing, DPV or network links) and also keeps the values, the
-- loss and the people of the first one, open and called in today. Row-level security keeps the
-- session to its pool: another pool's vehicle is not found and nothing is made (both outputs 0).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_duplicate_inventory: its current text is db/routines/quendrix/pl_duplicate_inventory.sql
