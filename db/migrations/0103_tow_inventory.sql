-- The Tow Inventory tab: the vehicles towed in for outside callers with their charges and
-- balance, the move of a stored vehicle off the yard, and the repossession that brings a
-- vehicle back as a new stock number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
