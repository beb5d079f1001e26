-- Closing a buyer's selection without taking money: Mark Paid closes vehicles, A/R charges and
-- prepaids that balance to 0 (splitting the last prepaid where it covers more than is owed), a
-- pay-back closes a selection the prepaids exceed and pays the difference back to the buyer by
-- cash, check or wire. The receipt is written inside the same transaction as the closing and
-- the split, so a refused closing leaves neither a receipt, nor a payment, nor a split prepaid.
-- The hand split of an open prepaid is one call too. Like the buyer receipt posting these run
-- with the owner's rights and name every row they touch by the session's pool and the buyer's
-- company themselves; the posting and the closing close their items the same way.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
