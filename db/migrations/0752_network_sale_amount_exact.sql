-- The network sale takes the amount the network pool paid as an exact decimal, as every amount
-- travels, and refuses an amount in fractions of a cent instead of rounding it; a sale line that
-- holds 999 vehicles takes no further one.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP FUNCTION IF EXISTS usp_pl_sale_network_car(integer, integer, integer, integer, double precision);
-- Routine quendrix.usp_pl_sale_network_car: its current text is db/routines/quendrix/usp_pl_sale_network_car.sql
