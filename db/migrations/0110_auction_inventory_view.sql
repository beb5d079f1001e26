-- A vehicle of an auction as the live bidding console lists it: the auction row's id is the
-- vehicle's (id), with its run, result, seller and photo, and the auction's code and date.
-- The view runs with the caller's rights, so the row policies of its tables decide what it shows.

-- View quendrix.v_pl_auction_inventory: its current text is db/routines/quendrix/v_pl_auction_inventory.sql
