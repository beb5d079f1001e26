-- Months and years of a buyer fee are counted on the calendar from the fee's start day. Stepping
-- a month at a time from the running date lost the day for good once a short month had clipped it
-- (from the 31st: Feb 28, then Mar 28, Apr 28...), so a fee begun late in a month charged a month
-- early from its third month on; a fee begun on Feb 29 likewise charged its leap years a day early.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_count_periods: its current text is db/routines/quendrix/pl_count_periods.sql
