-- Auctions, the pool's sale lines with their buyer fee schedules, the vehicles of an auction and
-- the bidders registered for it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- type is a description of string type 12; 'DIRECT SALE' and 'NETWORK SALE' (trimmed, upper
-- case) never become the active auction at login. location_id: 0 all yards, -11 own yards,
-- -22 network yards, else one yard. The editor inserts a row before the user fills it, so only
-- the pool is required.
CREATE SEQUENCE seq_pl_auction;
CREATE TABLE pl_auction (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_auction'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    code varchar(30),
    the_date timestamp,
    type varchar(30),
    migration_id integer,
    migration_code varchar(10),
    web_text varchar(255),
    date_online_bidders_added timestamp,
    date_vendors_billed timestamp,
    auction_is_ready integer,
    calendar_text varchar(50),
    allow_vb integer,
    location_id integer,
    competitive_prebidding integer,
    show_results integer,
    check_buyer_eligibility integer,
    auto_auctioneer integer,
    auction_group_code varchar(2),
    auction_audio_code varchar(16)
);
CREATE INDEX pl_auction_pool_date_ix ON pl_auction (pool_id, the_date);

ALTER TABLE pl_inventory
    ADD CONSTRAINT pl_inventory_auction_fk FOREIGN KEY (auction_id) REFERENCES pl_auction (id);

-- Named buyer fee schedules of a pool and their brackets: a sale amount from min_amount up to
-- and including max_amount (no maximum: no upper bound) costs the buyer fee.
CREATE SEQUENCE seq_pl_buyer_fee_schedule;
CREATE TABLE pl_buyer_fee_schedule (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_fee_schedule'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(100) NOT NULL
);

CREATE SEQUENCE seq_pl_buyer_sch_details;
CREATE TABLE pl_buyer_fee_schedule_details (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_sch_details'),
    schedule_id integer NOT NULL REFERENCES pl_buyer_fee_schedule (id) ON DELETE CASCADE,
    min_amount numeric(12, 2) NOT NULL DEFAULT 0,
    max_amount numeric(12, 2),
    fee numeric(12, 3) NOT NULL DEFAULT 0,
    CHECK (max_amount IS NULL OR max_amount >= min_amount)
);
CREATE INDEX pl_buyer_fee_schedule_details_ix ON pl_buyer_fee_schedule_details (schedule_id, min_amount);

-- The pool's sale lines (lanes); each names the fee schedules its sales are priced with.
CREATE SEQUENCE seq_pl_sale_line;
CREATE TABLE pl_sale_line (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_sale_line'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(50),
    sale_line_prefix varchar(3),
    order_pos integer,
    buyer_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    internet_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    bc_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    tax_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    vendor_fee_schedule_id integer,
    vendor_fee_name varchar(100),
    vendor_fee_reportingcolumn integer,
    vendor_fee_income_acct varchar(30),
    vendor_fee_cost_acct varchar(30),
    percent_acv numeric(7, 3),
    percent_minimum_bid numeric(7, 3),
    allow_override integer,
    migration_id integer
);
CREATE INDEX pl_sale_line_pool_ix ON pl_sale_line (pool_id);

-- One row per vehicle per auction; after the sale it carries the result (bid, buyer, amount,
-- fees, the conditional-sale follow-up). willcall is 'No', 'Yes' or 'Called'.
CREATE SEQUENCE seq_pl_auction_inventory;
CREATE TABLE pl_auction_inventory (
    auction_id integer NOT NULL REFERENCES pl_auction (id),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id),
    sale_row varchar(5),
    sale_slot varchar(5),
    sale_line_id integer REFERENCES pl_sale_line (id),
    seq_order integer,
    sale_pos varchar(1),
    willcall varchar(10) DEFAULT 'No',
    buyer_id integer REFERENCES pl_orgbox (id),
    buyer_auction_id integer,
    counter_offer_amount numeric(12, 2),
    bid_amount numeric(12, 2),
    is_sold integer,
    is_paid integer,
    sale_amount numeric(12, 2),
    buyer_fee numeric(12, 2),
    draft_fee numeric(12, 2),
    willcall_choice varchar(10),
    misc_fee numeric(12, 2),
    receipt_id integer,
    migration_id integer,
    biduserid integer,
    bidaliasid integer,
    bidcurbid numeric(12, 2),
    bidmaxbid numeric(12, 2),
    lotclosedatetime timestamp,
    biddatetime timestamp,
    willcall_talked_to varchar(50),
    bidinc integer,
    bidwasvirtual integer,
    online_sale integer,
    run_number varchar(6),
    delivery_fee numeric(12, 2),
    internet_fee numeric(12, 2),
    tax_fee numeric(12, 2),
    late_fee numeric(12, 2),
    bidoldbid varchar(10),
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_auction_inventory'),
    gate_fee numeric(12, 2),
    load_fee numeric(12, 2),
    storage_fee numeric(12, 2),
    renege_fee numeric(12, 2),
    title_fee numeric(12, 2),
    oldbiduserid integer,
    oldbidaliasid integer,
    oldbidmaxbid numeric(12, 2),
    entered_date timestamp,
    no_sale_date timestamp,
    quendrix_sale_event integer,
    entered_nosale_date timestamp,
    UNIQUE (auction_id, inventory_id)
);
CREATE INDEX pl_auction_inventory_inventory_ix ON pl_auction_inventory (inventory_id);
CREATE INDEX pl_auction_inventory_sale_line_ix ON pl_auction_inventory (sale_line_id);

-- Bidders registered for an auction, each under a paddle number of its own.
CREATE TABLE pl_auction_buyers (
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    buyer_id integer NOT NULL REFERENCES pl_orgbox (id),
    paddle_num integer NOT NULL,
    online_bidder integer NOT NULL DEFAULT 0,
    checkin_date timestamp,
    checkout_date timestamp,
    guests integer,
    registered_date timestamp NOT NULL DEFAULT sysdate(),
    PRIMARY KEY (auction_id, buyer_id),
    UNIQUE (auction_id, paddle_num)
);
