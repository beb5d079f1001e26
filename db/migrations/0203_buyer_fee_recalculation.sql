-- A sold vehicle's automatic buyer fees (storage, misc., late, gate and load) from its buyer fee
-- plan, and clearing them. Both run with the caller's rights: the vehicle and its sale record are
-- read and written under their pool's row policies, the plans under their buyer domain's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vehicle_bfp: its current text is db/routines/quendrix/pl_vehicle_bfp.sql
-- Routine pkg_pl_sched.pl_sold_unpaid_car: its current text is db/routines/pkg_pl_sched/pl_sold_unpaid_car.sql
-- Routine pkg_pl_sched.pl_write_car_fees: its current text is db/routines/pkg_pl_sched/pl_write_car_fees.sql
-- Routine pkg_pl_sched.pl_calculate_car_fees: its current text is db/routines/pkg_pl_sched/pl_calculate_car_fees.sql
-- Routine pkg_pl_sched.pl_clear_car_fees: its current text is db/routines/pkg_pl_sched/pl_clear_car_fees.sql
