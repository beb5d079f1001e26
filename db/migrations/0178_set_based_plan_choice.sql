-- The plan choice as a set: one statement chooses the plans of any number of vehicles. The
-- choice is a procedural call per vehicle whose every statement evaluates the row policies of
-- the plan tables (the session's vendor domain) anew; a statement over a set evaluates them
-- once. One vehicle's choice (pl_vehicle_vfp) stays the call: through the set it measured
-- slower, the set's statement being planned for each call. The rules are pl_choose_vfp's:
-- the first of the vendor's plans whose criteria take the vehicle, by matching order; else the
-- global plan of the first level that has an active one (sale line, yard, the vendor's company
-- type, the pool).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vehicles_vfp: its current text is db/routines/quendrix/pl_vehicles_vfp.sql
