-- Plan charges priced as a set: one statement prices any number of (charge, facts) items. A
-- price used to be a function call per charge with a statement per calculation table, and every
-- one of those statements evaluated the row policies of the plan tables (the session's pool and
-- domains) anew; a statement over a set evaluates them once. The rules are those of
-- docs/fee-rules.md; pl_price_charge keeps its signature and prices one item through the set.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One charge to price and what its vehicle or sale brings to it.
CREATE TYPE pl_charge_item AS (
    charge_id integer,
    facts pl_fee_facts
);
-- Routine quendrix.pl_price_charges: its current text is db/routines/quendrix/pl_price_charges.sql
-- Routine quendrix.pl_price_charge: its current text is db/routines/quendrix/pl_price_charge.sql
-- Routine quendrix.pl_performance_charges: its current text is db/routines/quendrix/pl_performance_charges.sql

-- The calculation tables are read by the set above alone.
DROP FUNCTION IF EXISTS pl_fee_sliding(text, integer, numeric);
DROP FUNCTION IF EXISTS pl_fee_storage(text, integer, numeric, numeric);
DROP FUNCTION IF EXISTS pl_fee_title(text, integer, text, text, text);
DROP FUNCTION IF EXISTS pl_fee_saleline(text, integer, integer, integer, numeric);
DROP FUNCTION IF EXISTS pl_fee_tow_table(text, integer, text, text, text, integer);
