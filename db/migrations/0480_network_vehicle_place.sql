-- The destination pool also sets where the network vehicle stands and is picked up: its yard
-- (one of the origin pool's yards that stand for the destination), its title dates and its
-- pickup place. The origin pool's yards are hidden from the destination's session by their row
-- policy, so the editor reads the ones it may offer through network_yards, and the change still
-- goes through update_network_car, which now takes these fields too and checks the yard.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_dovrel.network_yards: its current text is db/routines/pkg_pl_dovrel/network_yards.sql

-- The fields of before keep their places, and the new ones default to no value, so a call that
-- names only the old fields works as it did.
DROP FUNCTION IF EXISTS pkg_pl_dovrel.update_network_car(integer, varchar, integer, varchar, varchar, varchar, varchar, varchar,
                                               varchar, varchar, varchar, varchar, varchar, integer, integer, numeric,
                                               numeric, varchar, integer, integer);
-- Routine pkg_pl_dovrel.update_network_car: its current text is db/routines/pkg_pl_dovrel/update_network_car.sql
