-- The vendor fees of one vehicle, priced again from its fee plan: every charge of the plan whose
-- event has happened to the vehicle, and every "Estimated" one whose event has not, is written as
-- a pool charge (type 6) of the vehicle. The rows the recalculation wrote carry the plan charge
-- that priced them, so a second run replaces them instead of adding to them; charges entered by
-- hand and performance charges written at a sale's closing are left alone. The choice of the
-- plan and the pricing are the fee functions' (pl_vehicle_vfp, pl_price_charge).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_inventory_charges ADD COLUMN IF NOT EXISTS vfp_charge_id integer;
-- Routine quendrix.pl_vfp_event_date: its current text is db/routines/quendrix/pl_vfp_event_date.sql
-- Routine quendrix.pl_vfp_storage_step_seconds: its current text is db/routines/quendrix/pl_vfp_storage_step_seconds.sql

CREATE SCHEMA IF NOT EXISTS pkg_pl_sched;
GRANT USAGE ON SCHEMA pkg_pl_sched TO zelto_user, zelto_admin;
-- Routine pkg_pl_sched.pl_calculate_car_vendor_fees: its current text is db/routines/pkg_pl_sched/pl_calculate_car_vendor_fees.sql
