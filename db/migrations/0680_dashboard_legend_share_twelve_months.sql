-- A click on the legend of the twelve-month charts shows how the vendors share the vehicles of
-- the last twelve months, counted from the day after the last day of the month that holds the
-- day 365 days back (on 15 March 2024: 1 April 2023 to 31 March 2024). It used the charts' own
-- window (396 days back, thirteen months on most days), so its pie took in a month more than
-- its title says.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_qry.share_window: its current text is db/routines/pkg_pl_qry/share_window.sql
-- Routine pkg_pl_qry.vendor_share: its current text is db/routines/pkg_pl_qry/vendor_share.sql
