-- A sale carries onto its vehicle whichever auction the vehicle was last placed in: a vehicle
-- placed into next week's sale and sold today took no sale date, buyer or amounts, stayed among
-- the unsold vehicles and kept a stale sale once the bid was cleared. The auction it sold in
-- becomes its current one, so that clearing the bid and paying for it find it there.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_inventory_sale: its current text is db/routines/quendrix/pl_auction_inventory_sale.sql
