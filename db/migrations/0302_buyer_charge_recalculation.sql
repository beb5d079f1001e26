-- A sold vehicle's buyer A/R charges, priced again from its buyer fee plan, and the buyer's
-- refused kinds of payment checked by the posting itself.
--
-- The plan's charges go to the buyer company's A/R, filed under the bidder who bought the
-- vehicle, marked as the calculation's (was_automatic 1, the plan in vfp_id, the plan charge in
-- vfp_charge_id). A run replaces the open charges an earlier run wrote; charges entered by hand
-- and charges a receipt has paid stay, and a paid plan charge is not written a second time. The
-- fee columns of the vehicle (storage, late, misc., gate, load) remain pl_calculate_car_fees'.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_bfp_event_date: its current text is db/routines/quendrix/pl_bfp_event_date.sql
-- Routine pkg_pl_sched.pl_write_car_buyer_charges: its current text is db/routines/pkg_pl_sched/pl_write_car_buyer_charges.sql
-- Routine pkg_pl_sched.pl_calculate_car_buyer_charges: its current text is db/routines/pkg_pl_sched/pl_calculate_car_buyer_charges.sql

CREATE SCHEMA IF NOT EXISTS pkg_pl_bfp;
GRANT USAGE ON SCHEMA pkg_pl_bfp TO zelto_user, zelto_admin;
-- Routine pkg_pl_bfp.recalc_bfp: its current text is db/routines/pkg_pl_bfp/recalc_bfp.sql
-- Routine pkg_pl_complex_payment.refused_payment_types: its current text is db/routines/pkg_pl_complex_payment/refused_payment_types.sql
-- Routine pkg_pl_complex_payment.pl_post_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_buyer_receipt.sql
