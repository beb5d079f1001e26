-- How fees are computed from the plans: the vendor plan a vehicle falls under, the price of a
-- plan charge by its formula type and calculation table, a buyer plan's time-based fee and a
-- fee schedule's bracket. docs/fee-rules.md gives the rules in words.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_fee_tow_plan: no longer made; nothing calls it
-- Routine quendrix.pl_fee_vfp_tow_table: no longer made; nothing calls it
-- View quendrix.v_pl_charge_calc: its current text is db/routines/quendrix/v_pl_charge_calc.sql
-- Routine quendrix.pl_fee_any: its current text is db/routines/quendrix/pl_fee_any.sql
-- Routine quendrix.pl_fee_clamp: its current text is db/routines/quendrix/pl_fee_clamp.sql
-- Routine quendrix.pl_fee_commission: its current text is db/routines/quendrix/pl_fee_commission.sql
-- Routine quendrix.pl_fee_sliding: dropped by a later migration
-- Routine quendrix.pl_fee_tow_formula: its current text is db/routines/quendrix/pl_fee_tow_formula.sql
-- Routine quendrix.pl_fee_storage: dropped by a later migration
-- Routine quendrix.pl_fee_title: dropped by a later migration
-- Routine quendrix.pl_fee_saleline: dropped by a later migration
-- View quendrix.v_pl_tow_fee_rows: its current text is db/routines/quendrix/v_pl_tow_fee_rows.sql
-- Routine quendrix.pl_fee_tow_table: dropped by a later migration

-- What a vehicle or sale brings to a charge's price.
CREATE TYPE pl_fee_facts AS (
    amount numeric,     -- sale amount or bid
    acv numeric,
    miles numeric,
    fuel numeric,       -- fuel surcharge per mile
    steps numeric,      -- storage steps (days, weeks... by the charge's step type)
    state text,
    county text,
    zip text,
    yard_id integer,
    sale_line_id integer,
    title_type text,
    nicb_type text,
    prime_run boolean
);
-- Routine quendrix.pl_price_charge: its current text is db/routines/quendrix/pl_price_charge.sql
-- Routine quendrix.pl_bfp_start_date: its current text is db/routines/quendrix/pl_bfp_start_date.sql
-- Routine quendrix.pl_is_business_day: its current text is db/routines/quendrix/pl_is_business_day.sql
-- Routine quendrix.pl_count_periods: its current text is db/routines/quendrix/pl_count_periods.sql
-- Routine quendrix.pl_add_periods: its current text is db/routines/quendrix/pl_add_periods.sql
-- Routine quendrix.pl_bfp_fee_amount: its current text is db/routines/quendrix/pl_bfp_fee_amount.sql
-- Routine quendrix.pl_fee_schedule_fee: its current text is db/routines/quendrix/pl_fee_schedule_fee.sql
-- Routine quendrix.pl_list_has: its current text is db/routines/quendrix/pl_list_has.sql
-- Routine quendrix.pl_vfp_takes: its current text is db/routines/quendrix/pl_vfp_takes.sql
-- Routine quendrix.pl_nicb_type_name: its current text is db/routines/quendrix/pl_nicb_type_name.sql
-- Routine quendrix.pl_choose_vfp: its current text is db/routines/quendrix/pl_choose_vfp.sql
-- Routine quendrix.get_vfp_name: its current text is db/routines/quendrix/get_vfp_name.sql
-- Routine quendrix.pl_vehicle_vfp: its current text is db/routines/quendrix/pl_vehicle_vfp.sql
