-- Demo: the Inventory tab's colours and sub-filters have something to show: two vehicles ready
-- for sale that no auction holds yet, one still in the drop zone, and one whose balance is open.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory SET readyforsale = 1, date_marked_readyforsale = trunc(sysdate()) - 2
WHERE ctrl_num IN (1033, 1034) AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
UPDATE pl_inventory SET moved_to_lot_date = NULL, lot_row = NULL, lot_slot = NULL
WHERE ctrl_num = 1036 AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
UPDATE pl_inventory SET fin_result = 85.00
WHERE ctrl_num = 1035 AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
