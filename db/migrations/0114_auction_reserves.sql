-- Run-number slots of sale lines: default layouts (auction 0) per sale line of the pool, or for
-- any sale line (sale line 0), copied onto an auction; each slot can carry a reservation fee,
-- be blocked or prime, and be held for one dealer or one dealer type. Every change comes
-- through one routine per action, which names its column from a fixed list and reports its
-- failure.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_auction_reserves;
CREATE TABLE pl_auction_reserves (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_auction_reserves'),
    auction_id integer NOT NULL DEFAULT 0,
    sale_line_id integer NOT NULL DEFAULT 0,
    seq_order integer NOT NULL CHECK (seq_order BETWEEN 1 AND 999),
    company_id integer REFERENCES pl_company (id),
    company_type_id integer REFERENCES pl_company_type (id),
    reserve_fee numeric(12, 2) NOT NULL DEFAULT 0,
    pool_id integer NOT NULL DEFAULT quendrix.session_pool_id() REFERENCES pl_pool (id),
    blocked integer NOT NULL DEFAULT 0 CHECK (blocked IN (0, 1)),
    prime integer NOT NULL DEFAULT 0 CHECK (prime IN (0, 1)),
    UNIQUE (pool_id, auction_id, sale_line_id, seq_order)
);
CREATE INDEX pl_auction_reserves_auction_ix ON pl_auction_reserves (auction_id, sale_line_id, seq_order);
SELECT public.restrict_to_pool('pl_auction_reserves', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_auction_reserves', 'pool');
GRANT SELECT, INSERT, UPDATE, DELETE ON pl_auction_reserves TO zelto_user, zelto_admin;
GRANT USAGE, SELECT ON SEQUENCE seq_pl_auction_reserves TO zelto_user, zelto_admin;
-- Routine quendrix.pl_reserves_of: its current text is db/routines/quendrix/pl_reserves_of.sql
-- Routine quendrix.pl_reserves_add_slots: its current text is db/routines/quendrix/pl_reserves_add_slots.sql
-- Routine quendrix.pl_reserves_set: its current text is db/routines/quendrix/pl_reserves_set.sql
-- Routine quendrix.pl_reserves_hold: its current text is db/routines/quendrix/pl_reserves_hold.sql
-- Routine quendrix.pl_reserves_clear: its current text is db/routines/quendrix/pl_reserves_clear.sql
-- Routine quendrix.pl_reserves_delete: its current text is db/routines/quendrix/pl_reserves_delete.sql
-- Routine quendrix.pl_reserves_add_default_layout: its current text is db/routines/quendrix/pl_reserves_add_default_layout.sql
-- Routine quendrix.pl_available_run_numbers: its current text is db/routines/quendrix/pl_available_run_numbers.sql
