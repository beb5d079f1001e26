-- Combining two buyer companies moved the old company's on-account history to the company that
-- stays but dropped its balance with the old row: the credit a buyer had on account was lost and
-- the kept balance no longer matched its history. The balances now add up, as they do when two
-- bidders are combined; the kept company's credit limit stays.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_combine_buyers: its current text is db/routines/quendrix/usp_pl_combine_buyers.sql
