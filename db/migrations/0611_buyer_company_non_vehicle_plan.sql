-- A buyer company has a default plan for vehicles and one for non-vehicle items, as every level
-- has; a non-vehicle item sold to it was charged by the company's vehicle plan. It now takes the
-- company's non-vehicle plan, and without one goes on to the levels' non-vehicle plans and the
-- domain's default, as a vehicle without a company plan does. A plan a company names for its
-- non-vehicle items is now in use like its vehicle plan: it is not deleted under the company.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vehicle_bfp: its current text is db/routines/quendrix/pl_vehicle_bfp.sql
-- Routine quendrix.pl_bfp_references: its current text is db/routines/quendrix/pl_bfp_references.sql
