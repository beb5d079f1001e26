-- Accounting transactions of the pools' vehicles, posted by accounting period (a month) as the
-- vendors' and buyers' are: what a vehicle sold for and the buyer fee it earned, one row each,
-- under the class 'CAR' with the vehicle's yard, vendor company and buyer company. Only
-- privileged users post or remove, and only in their own pool; they may also correct an
-- entry's amount, vendor and buyer in place (the rest of an entry stays the package's).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_car_ix ON pl_accounting (pool_id, inventory_id, period) WHERE trans_class = 'CAR';

GRANT UPDATE (trans_amount, vendor_id, buyer_id) ON pl_accounting TO zelto_admin;
