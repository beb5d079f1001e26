-- The buyer fee of a sale came only from the sale line's fee schedule: the schedule a buyer
-- company names for its purchases and the one of the buyer auto-fee set assigned to the pool, a
-- yard, a sale line or a company type were stored and never used, although both are offered as
-- overriding the sale line's schedule. The schedule is now the buyer company's own; else that of
-- the auto-fee set at the first level that has one, in the order the buyer plans are chosen (the
-- sale line, the vehicle's yard, the buyer company's type in the pool, the pool); else the sale
-- line's. Non-vehicle items take the non-vehicle schedules. Only a schedule of the vehicle's
-- pool counts, so a company shared by the pools of a buyer domain is charged by each pool's own
-- schedules. An amount that no bracket holds keeps the fee given, as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
