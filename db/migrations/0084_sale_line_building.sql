-- Building sale lines: the lists the sale-line window reads, and the routines that place, move,
-- swap and remove the vehicles of a sale line. Each routine runs in one transaction under the
-- lock of the auction's sale line row, so two clerks on one line take their turns; a position
-- (1 to 999) holds one vehicle of a line; a sold vehicle keeps its place; a past auction is
-- changed only by the administrator tier; another pool's rows are out of reach by the row
-- policies, since every routine runs with the session's own rights.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Positions are run numbers, 1 to 999; those above 10000 are a renumbering under way. That a
-- position holds one vehicle of a line is kept by the routines below under the line's lock (the
-- rows of past sales hold repeated positions, so no index can say it).
ALTER TABLE pl_auction_inventory
    ADD CONSTRAINT pl_auction_inventory_position_ck
        CHECK (seq_order IS NULL OR seq_order BETWEEN 1 AND 999 OR seq_order BETWEEN 10001 AND 10999);
-- View quendrix.vw_pl_auction_sale_line: its current text is db/routines/quendrix/vw_pl_auction_sale_line.sql
-- View quendrix.vw_pl_sale_line_inventory: its current text is db/routines/quendrix/vw_pl_sale_line_inventory.sql
-- View quendrix.vw_pl_inventory: its current text is db/routines/quendrix/vw_pl_inventory.sql
-- Routine quendrix.pl_sale_line_guard: its current text is db/routines/quendrix/pl_sale_line_guard.sql
-- Routine quendrix.pl_sale_line_sold_between: its current text is db/routines/quendrix/pl_sale_line_sold_between.sql
-- Routine quendrix.usp_pl_addcar_to_sale_line: its current text is db/routines/quendrix/usp_pl_addcar_to_sale_line.sql
-- Routine quendrix.usp_pl_delcar_from_sale_line: its current text is db/routines/quendrix/usp_pl_delcar_from_sale_line.sql
-- Routine quendrix.usp_pl_delcars_from_sale_line: its current text is db/routines/quendrix/usp_pl_delcars_from_sale_line.sql
-- Routine quendrix.usp_pl_swapcar_in_sale_line: its current text is db/routines/quendrix/usp_pl_swapcar_in_sale_line.sql
-- Routine quendrix.usp_pl_movecar_in_sale_line: its current text is db/routines/quendrix/usp_pl_movecar_in_sale_line.sql
-- Routine quendrix.usp_pl_setcar_seq_in_sale_line: its current text is db/routines/quendrix/usp_pl_setcar_seq_in_sale_line.sql
