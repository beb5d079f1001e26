-- The detail panel's captions open the editors of what they show: the vendor company, its
-- office and representative, the buyer company and bidder. The view brings their ids.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_detail: its current text is db/routines/quendrix/v_pl_detail.sql
