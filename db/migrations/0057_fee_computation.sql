-- How fees are computed from the plans: the vendor plan a vehicle falls under, the price of a
-- plan charge by its formula type and calculation table, a buyer plan's time-based fee and a
-- fee schedule's bracket. docs/fee-rules.md gives the rules in words.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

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
