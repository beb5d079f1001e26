-- The network sale offers a vehicle only the network-sale auctions of its yard: those for all
-- yards, for the network yards and for the vehicle's own yard. The routine took any network-sale
-- auction of the pool, so a session could sell the vehicle in an auction held for another yard
-- (or for the non-network yards). It now refuses that as the list does.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_sale_network_car: its current text is db/routines/quendrix/usp_pl_sale_network_car.sql
