-- The Inventory tab: the vehicles in stock with the names its grid shows, the fee plan each
-- vehicle's criteria point to, the vehicles by auction date, the current balance of a vehicle,
-- and the rule that an unbalanced vehicle is closed only by the administrator tier.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_get_fin_result_current: its current text is db/routines/quendrix/pl_get_fin_result_current.sql
-- View quendrix.vw_pl_auction_inventory: its current text is db/routines/quendrix/vw_pl_auction_inventory.sql
-- View quendrix.v_pl_inventory_vfp: its current text is db/routines/quendrix/v_pl_inventory_vfp.sql
-- View quendrix.v_pl_inventory: its current text is db/routines/quendrix/v_pl_inventory.sql
-- View quendrix.v_pl_detail: its current text is db/routines/quendrix/v_pl_detail.sql

-- The Inventory tab reads the open vehicles of a pool; its sub-filters test the auctions and
-- the file index per vehicle.
CREATE INDEX IF NOT EXISTS pl_inventory_pool_open_ix ON pl_inventory (pool_id, ctrl_num)
    WHERE action_pending = 1 AND pickup_date IS NOT NULL;
CREATE INDEX IF NOT EXISTS pl_auction_inventory_inventory_ix ON pl_auction_inventory (inventory_id);
CREATE INDEX IF NOT EXISTS s3file_object_ix ON s3file (object_id);
-- Routine quendrix.pl_inventory_close_balanced: its current text is db/routines/quendrix/pl_inventory_close_balanced.sql
DROP TRIGGER IF EXISTS pl_inventory_close_balanced ON pl_inventory;
CREATE TRIGGER pl_inventory_close_balanced BEFORE UPDATE OF action_pending ON pl_inventory
    FOR EACH ROW WHEN (coalesce(OLD.action_pending, 0) <> 0 AND coalesce(NEW.action_pending, 0) = 0)
    EXECUTE FUNCTION pl_inventory_close_balanced();
-- Routine quendrix.pl_inventory_keep_balance: its current text is db/routines/quendrix/pl_inventory_keep_balance.sql
DROP TRIGGER IF EXISTS pl_inventory_keep_balance ON pl_inventory;
CREATE TRIGGER pl_inventory_keep_balance BEFORE UPDATE OF fin_result ON pl_inventory
    FOR EACH ROW WHEN (OLD.fin_result IS DISTINCT FROM NEW.fin_result)
    EXECUTE FUNCTION pl_inventory_keep_balance();

-- The columns "Set Vehicle Field Value..." may set for many vehicles at once (string type 27):
-- the column, its type code (S and the length for text, N number, D date) and its caption.
INSERT INTO qx_string (stringtype, skey, svalue, sdesc)
SELECT 27, c.skey, c.svalue, c.sdesc
FROM (VALUES ('INTERNAL_STATUS', 'S50', 'Internal Status'),
             ('LOT_ROW', 'S3', 'Row'),
             ('LOT_SLOT', 'S3', 'Slot'),
             ('COLOR', 'S30', 'Color'),
             ('MILEAGE_CURRENT', 'S12', 'Mileage'),
             ('TITLE_STATE', 'S2', 'Title State'),
             ('ACV', 'N', 'ACV'),
             ('MINIMUM_BID', 'N', 'Minimum Bid'),
             ('BOOK_VALUE', 'N', 'Book Value'),
             ('SALVAGE_QUOTE', 'N', 'Salvage Quote'),
             ('KEYS', 'N', 'Keys (1/0)'),
             ('READYFORSALE', 'N', 'Ready For Sale (1/0)'),
             ('DATE_MARKED_READYFORSALE', 'D', 'Date Marked Ready For Sale'),
             ('TITLE_VENDOR_RECEIVED_DATE', 'D', 'Original Title In'),
             ('TITLE_STATE_SENT_DATE', 'D', 'Original Title Out'),
             ('TITLE_STATE_RECEIVED_DATE', 'D', 'Final Title In'),
             ('OFFLOT_DATE', 'D', 'Off Lot Date'),
             ('VENDOR_BILLED_DATE', 'D', 'Vendor Billed Date')) AS c (skey, svalue, sdesc)
WHERE NOT EXISTS (SELECT 1 FROM qx_string q WHERE q.stringtype = 27 AND upper(q.skey) = c.skey);
