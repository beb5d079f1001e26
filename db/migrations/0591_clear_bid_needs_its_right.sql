-- Clearing a bid asks for the right the windows ask for: bid entry and the consoles offer it as
-- "Clear Bid" (actClearBid), the buyer desk as "Renege/Undo Sale" with or without the no sale
-- (actUndoBuy, actUndoBuyAndNoSale). Each window switches to the restricted form of its action
-- (the same name with "Restricted") for a vehicle already billed to or paid to its vendor. A
-- session refused every one of the actions that fits the vehicle may not clear its bid by
-- calling the routine itself either.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_clear_bid: its current text is db/routines/quendrix/usp_pl_clear_bid.sql
