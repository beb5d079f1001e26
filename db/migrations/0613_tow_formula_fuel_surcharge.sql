-- A tow priced by formula ("$Base + Miles * ($PerMile + $FuelSurcharge)") left the fuel surcharge
-- out: the vendor and buyer charge recalculations priced it with none, whatever the pool's "Fuel
-- Surcharge" said. Both now take the pool's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_sched.pl_calculate_car_vendor_fees: its current text is db/routines/pkg_pl_sched/pl_calculate_car_vendor_fees.sql
-- Routine pkg_pl_sched.pl_write_car_buyer_charges: its current text is db/routines/pkg_pl_sched/pl_write_car_buyer_charges.sql
