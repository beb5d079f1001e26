-- A will call or IF that waits for an answer, or was answered, leaves that state only through
-- the sale day's routines: a sale recorded (bid entry, the console, the desk's Confirm or
-- Accept) or the bid cleared, which takes the vehicle back to open. A session writing the row
-- itself may move it between waiting and called (the call editor, a decline) but not empty its
-- mark, which would leave a buyer and a bid on a vehicle that is neither sold nor on call, and
-- drop it from the will-call and IF desks unseen.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_inventory_keep_will_call: its current text is db/routines/quendrix/pl_auction_inventory_keep_will_call.sql
CREATE TRIGGER pl_auction_inventory_keep_will_call
    BEFORE UPDATE OF willcall ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_keep_will_call();
