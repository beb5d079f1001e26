-- Network vehicles: a pool hands a vehicle of its own to another pool of the server, which
-- handles it (release, dispatch, pickup) and sells it through a local copy. The vehicle stays a
-- row of the origin pool, so the destination cannot see or change it through its own rights:
-- it reads the vehicles handed to it through v_pl_dovrel and changes them only through the
-- functions of pkg_pl_dovrel, each of which checks that the session's pool is the destination.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA IF NOT EXISTS pkg_pl_dovrel;
GRANT USAGE ON SCHEMA pkg_pl_dovrel TO zelto_user, zelto_admin;

CREATE INDEX IF NOT EXISTS pl_inventory_dovrel_pool_ix ON pl_inventory (dovrel_pool_id) WHERE dovrel_pool_id > 0;
-- View quendrix.v_pl_dovrel_all: its current text is db/routines/quendrix/v_pl_dovrel_all.sql
-- Routine pkg_pl_dovrel.network_rows: its current text is db/routines/pkg_pl_dovrel/network_rows.sql
-- View quendrix.v_pl_dovrel: its current text is db/routines/quendrix/v_pl_dovrel.sql
-- Routine pkg_pl_dovrel.received_car: its current text is db/routines/pkg_pl_dovrel/received_car.sql
-- Routine pkg_pl_dovrel.add_comment: its current text is db/routines/pkg_pl_dovrel/add_comment.sql
-- Routine pkg_pl_dovrel.mark_released: its current text is db/routines/pkg_pl_dovrel/mark_released.sql
-- Routine pkg_pl_dovrel.mark_picked_up: its current text is db/routines/pkg_pl_dovrel/mark_picked_up.sql
