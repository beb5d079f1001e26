-- The sale day's own steps through the judge of a sale: the on-line winners registered and the
-- auction stamped in one call; a sale line opened for live bidding without silently taking it
-- from another client; a will call's confirm judged against what the clerk read (a decline
-- made meanwhile is not overturned); bid entry's No Sale and the quick sale under the sale
-- line's lock, refused while the vehicle is on the block; and a vehicle that sells loses its
-- no-sale mark.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_add_auction_online_buyers: its current text is db/routines/quendrix/pl_add_auction_online_buyers.sql
-- Routine pkg_pl_bidding.open_sale_line: its current text is db/routines/pkg_pl_bidding/open_sale_line.sql

-- ---- Will call and IF ------------------------------------------------------------------------

-- Who declined a will call or IF and when, for the refusal of a confirm made from an older
-- reading. Stamped by the trigger below whoever writes the decline.
ALTER TABLE pl_auction_inventory ADD COLUMN declined_by varchar(50), ADD COLUMN declined_date timestamp;
-- Routine quendrix.pl_auction_inventory_declined: its current text is db/routines/quendrix/pl_auction_inventory_declined.sql
CREATE TRIGGER pl_auction_inventory_declined
    BEFORE UPDATE OF willcall_choice ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_declined();

-- The seller's "Confirm" or the buyer's "Accepted" of a will call or IF sells it at the sale
-- amount the desk asked for (with the buyer fee the desk shows, or the one the row has), from the
-- will call and its choice as the clerk read them: an answer recorded meanwhile (a decline above
-- all) is not overturned by an older screen. A vehicle that sells keeps no no-sale mark.
DROP FUNCTION IF EXISTS pl_confirm_conditional_sale(integer, integer, varchar, numeric);
-- Routine quendrix.pl_confirm_conditional_sale: its current text is db/routines/quendrix/pl_confirm_conditional_sale.sql
-- Routine quendrix.pl_auction_inventory_sold_is_no_no_sale: its current text is db/routines/quendrix/pl_auction_inventory_sold_is_no_no_sale.sql
CREATE TRIGGER pl_auction_inventory_sold_is_no_no_sale
    BEFORE UPDATE OF is_sold ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_sold_is_no_no_sale();
-- Routine quendrix.pl_bid_entry_no_sale: its current text is db/routines/quendrix/pl_bid_entry_no_sale.sql
-- Routine quendrix.pl_auction_inventory_not_while_bidding: its current text is db/routines/quendrix/pl_auction_inventory_not_while_bidding.sql
CREATE TRIGGER pl_auction_inventory_not_while_bidding
    BEFORE UPDATE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_not_while_bidding();
-- Routine pkg_pl_qsale.qsale_car: its current text is db/routines/pkg_pl_qsale/qsale_car.sql
