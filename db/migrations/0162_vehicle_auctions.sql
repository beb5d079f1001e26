-- A vehicle's auctions: taking a vehicle out of an auction it did not sell in, and changing the
-- recorded bid amounts by hand, leave a line in the vehicle's change history. Taking it out is
-- decided here: the session needs the right to do so, and a vehicle that sold stays, also when it
-- sold after the list was read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE TRIGGER pl_auction_inventory_bid_edit
    BEFORE UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_edit();
CREATE TRIGGER pl_auction_inventory_bid_log
    AFTER UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_log();
