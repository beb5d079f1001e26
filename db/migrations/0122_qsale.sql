-- The quick sale: a vehicle offered at a fixed price (QSale active with a price, within its
-- start and end dates when they are set) is sold at that price to an active bidder of the pool's
-- buyer domain. The answer is empty when it was sold, else the reason.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA IF NOT EXISTS pkg_pl_qsale;
GRANT USAGE ON SCHEMA pkg_pl_qsale TO zelto_user, zelto_admin;
-- Routine pkg_pl_qsale.qsale_car: its current text is db/routines/pkg_pl_qsale/qsale_car.sql
