-- Combining two vendor companies moved the old company's on-account history to the company that
-- stays but dropped its balance with the old row: a dealer's credit on account was lost and the
-- kept balance no longer matched its history. The balances now add up, as they do when two buyer
-- companies are combined; the kept company's credit limit stays.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_combine_vendors: its current text is db/routines/quendrix/usp_pl_combine_vendors.sql
