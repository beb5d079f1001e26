-- The destination pool also sets where the network vehicle stands and is picked up: its yard
-- (one of the origin pool's yards that stand for the destination), its title dates and its
-- pickup place. The origin pool's yards are hidden from the destination's session by their row
-- policy, so the editor reads the ones it may offer through network_yards, and the change still
-- goes through update_network_car, which now takes these fields too and checks the yard.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
