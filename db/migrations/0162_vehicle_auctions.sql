-- A vehicle's auctions: taking a vehicle out of an auction it did not sell in, and changing the
-- recorded bid amounts by hand, leave a line in the vehicle's change history. Taking it out is
-- decided here: the session needs the right to do so, and a vehicle that sold stays, also when it
-- sold after the list was read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_session_action_visible: no longer made; nothing calls it
-- Routine quendrix.pl_log_auction_inventory: its current text is db/routines/quendrix/pl_log_auction_inventory.sql
-- Routine quendrix.pl_auction_inventory_bid_edit: its current text is db/routines/quendrix/pl_auction_inventory_bid_edit.sql
CREATE TRIGGER pl_auction_inventory_bid_edit
    BEFORE UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_edit();
-- Routine quendrix.pl_auction_inventory_bid_log: its current text is db/routines/quendrix/pl_auction_inventory_bid_log.sql
CREATE TRIGGER pl_auction_inventory_bid_log
    AFTER UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_log();
-- Routine quendrix.pl_delete_car_from_auction: its current text is db/routines/quendrix/pl_delete_car_from_auction.sql
