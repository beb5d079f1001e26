-- The Tow Inventory tab: the vehicles towed in for outside callers with their charges and
-- balance, the move of a stored vehicle off the yard, and the repossession that brings a
-- vehicle back as a new stock number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_tow_inventory: its current text is db/routines/quendrix/v_pl_tow_inventory.sql
-- Routine quendrix.pl_move_stored_off_lot: its current text is db/routines/quendrix/pl_move_stored_off_lot.sql
-- Routine quendrix.pl_tow_repossession: its current text is db/routines/quendrix/pl_tow_repossession.sql
