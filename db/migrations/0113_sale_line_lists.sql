-- Sale lines filled and renumbered from scanned or pasted lists of stock numbers: the check of
-- one stock number, the placing of one by stock number, the move of a whole list in one call
-- that hands back the refused stock numbers through the result scratch table, and the
-- renumbering of a sale line in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The placing routines look up a line's positions (the last one, a taken one) for every vehicle
-- of a list.
CREATE INDEX pl_auction_inventory_line_pos_ix ON pl_auction_inventory (auction_id, sale_line_id, seq_order);

-- Texts that a server routine hands back to the client under an id the client took before.
CREATE SEQUENCE seq_app_result;
CREATE TABLE app_result (
    id bigint PRIMARY KEY,
    pool_id integer NOT NULL DEFAULT quendrix.session_pool_id() REFERENCES pl_pool (id),
    result varchar(4000)
);
SELECT public.restrict_to_pool('app_result', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('app_result', 'pool');
GRANT SELECT, INSERT, DELETE ON app_result TO zelto_user, zelto_admin;
GRANT USAGE, SELECT ON SEQUENCE seq_app_result TO zelto_user, zelto_admin;
-- Routine quendrix.pl_sale_line_vehicle_of: its current text is db/routines/quendrix/pl_sale_line_vehicle_of.sql
-- Routine quendrix.pl_sale_list_refusal: its current text is db/routines/quendrix/pl_sale_list_refusal.sql
-- Routine quendrix.usp_pl_test_addcar_to_sale: its current text is db/routines/quendrix/usp_pl_test_addcar_to_sale.sql
-- Routine quendrix.pl_test_addcars_to_sale: its current text is db/routines/quendrix/pl_test_addcars_to_sale.sql
-- Routine quendrix.ufn_pl_addcar_to_sale_line: its current text is db/routines/quendrix/ufn_pl_addcar_to_sale_line.sql
-- Routine quendrix.pl_addcars_to_sale_line: its current text is db/routines/quendrix/pl_addcars_to_sale_line.sql
-- Routine quendrix.pl_renumber_sale_line: its current text is db/routines/quendrix/pl_renumber_sale_line.sql
