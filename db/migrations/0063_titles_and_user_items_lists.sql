-- The Titles tab: the open vehicles whose final title has not gone out to the buyer, with their
-- title dates, the vendor's final-title approval rule, the DPV state and the buyer. The User
-- Items tab: every vehicle of the pool with the names its saved searches and columns use.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A vendor whose final titles it must approve before the sale.
ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS require_final_title_approval integer;
-- View quendrix.v_pl_titles: its current text is db/routines/quendrix/v_pl_titles.sql
-- View quendrix.v_pl_workflow: its current text is db/routines/quendrix/v_pl_workflow.sql
