-- Accounting transactions of the pools' vehicles, posted by accounting period (a month) as the
-- vendors' and buyers' are: what a vehicle sold for and the buyer fee it earned, one row each,
-- under the class 'CAR' with the vehicle's yard, vendor company and buyer company. Only
-- privileged users post or remove, and only in their own pool; they may also correct an
-- entry's amount, vendor and buyer in place (the rest of an entry stays the package's).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_car_ix ON pl_accounting (pool_id, inventory_id, period) WHERE trans_class = 'CAR';

GRANT UPDATE (trans_amount, vendor_id, buyer_id) ON pl_accounting TO zelto_admin;
-- Routine pkg_pl_accounting.car_refusal: its current text is db/routines/pkg_pl_accounting/car_refusal.sql
-- Routine pkg_pl_accounting.post_cars: dropped by a later migration
-- Routine pkg_pl_accounting.unpost_cars: dropped by a later migration
-- Routine pkg_pl_accounting.create_inventory_data: its current text is db/routines/pkg_pl_accounting/create_inventory_data.sql
-- Routine pkg_pl_accounting.delete_inventory: its current text is db/routines/pkg_pl_accounting/delete_inventory.sql
-- Routine pkg_pl_accounting.create_period_data: its current text is db/routines/pkg_pl_accounting/create_period_data.sql
-- Routine pkg_pl_accounting.delete_period: its current text is db/routines/pkg_pl_accounting/delete_period.sql
