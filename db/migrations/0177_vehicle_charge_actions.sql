-- What the vehicle charges window works with beyond one charge at a time: the charges' fee-plan
-- and accounting columns, the list of charges a vehicle may be given by hand or by default, the
-- lock that keeps a plan charge as a user set it, the recalculation that chooses the vehicle's
-- plan again, and the move of a vehicle's charges to its vendor company's A/R.
--
-- A charge the fee calculation wrote carries was_automatic 1 (and the plan charge that priced it
-- in vfp_charge_id); the recalculations replace those rows only, and of them only the unlocked
-- ones. Charges added by hand may name a plan charge too (copied from the charge list), so the
-- plan charge alone does not mark a row as the calculation's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_inventory_charges
    ADD COLUMN IF NOT EXISTS comments varchar(50),
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS fp_charge_id integer,
    ADD COLUMN IF NOT EXISTS groupingname varchar(100),
    ADD COLUMN IF NOT EXISTS reportingcolumn integer,
    ADD COLUMN IF NOT EXISTS income_acct varchar(30),
    ADD COLUMN IF NOT EXISTS cost_acct varchar(30),
    ADD COLUMN IF NOT EXISTS cost_amt numeric(12, 2),
    ADD COLUMN IF NOT EXISTS was_automatic integer,
    ADD COLUMN IF NOT EXISTS vfp_locked integer;
-- Until now only the fee calculation wrote a plan charge's id.
UPDATE pl_inventory_charges SET was_automatic = 1 WHERE vfp_charge_id IS NOT NULL AND closed_id IS NULL;
-- View quendrix.v_pl_manual_charges: its current text is db/routines/quendrix/v_pl_manual_charges.sql
-- Routine pkg_pl_sched.pl_calculate_car_vendor_fees: its current text is db/routines/pkg_pl_sched/pl_calculate_car_vendor_fees.sql

CREATE SCHEMA IF NOT EXISTS pkg_pl_vfp;
GRANT USAGE ON SCHEMA pkg_pl_vfp TO zelto_user, zelto_admin;
-- Routine pkg_pl_vfp.recalc_vfp: its current text is db/routines/pkg_pl_vfp/recalc_vfp.sql
-- Routine pkg_pl_complex_payment.pl_move_charges_to_ar: its current text is db/routines/pkg_pl_complex_payment/pl_move_charges_to_ar.sql
