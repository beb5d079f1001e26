-- Companies and their organisation entities (offices, representatives, bidders), licences, the
-- vehicle row with its comments, and the exception-event log.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Organisation entity types; the ids are fixed because the client picks an editor by them.
CREATE TABLE pl_orgbox_type (
    id integer PRIMARY KEY,
    name varchar(50) NOT NULL,
    can_manage integer,
    can_report integer,
    is_vendor_orgbox integer,
    is_office integer
);
INSERT INTO pl_orgbox_type (id, name) VALUES
    (1, 'Office'),
    (2, 'Region'),
    (3, 'Representative'),
    (4, 'Other'),
    (5, 'Manager'),
    (6, 'Bidder'),
    (7, 'Regional Manager');

CREATE SEQUENCE seq_pl_company_type;
CREATE TABLE pl_company_type (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_type'),
    name varchar(100) NOT NULL
);

-- A company belongs to one domain: vendors to a vendor domain, buyers to a buyer domain. Its
-- code is the buyer number of its bidders.
CREATE SEQUENCE seq_pl_company;
CREATE TABLE pl_company (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company'),
    domain_id integer NOT NULL REFERENCES pl_domain (id),
    code varchar(20),
    name varchar(100) NOT NULL,
    company_type_id integer REFERENCES pl_company_type (id),
    active integer NOT NULL DEFAULT 1,
    is_buyer integer,
    is_vendor integer,
    address varchar(100),
    city varchar(50),
    state varchar(2),
    zip varchar(10),
    phone varchar(20),
    fax varchar(20),
    email varchar(100),
    on_account numeric(12, 2),
    migration_id integer
);
CREATE INDEX pl_company_domain_code_ix ON pl_company (domain_id, code);

CREATE SEQUENCE seq_pl_orgbox;
CREATE TABLE pl_orgbox (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_orgbox'),
    company_id integer NOT NULL REFERENCES pl_company (id),
    type integer NOT NULL REFERENCES pl_orgbox_type (id),
    name varchar(100) NOT NULL,
    address1 varchar(100),
    address2 varchar(100),
    city varchar(50),
    state varchar(2),
    zip varchar(10),
    country varchar(50),
    phone varchar(20),
    fax varchar(20),
    cell_phone varchar(20),
    email varchar(100),
    company_name varchar(100),
    active integer NOT NULL DEFAULT 1,
    is_company_owner integer,
    login_info_id integer,
    badge_pending integer,
    on_account numeric(12, 2),
    notes varchar(4000),
    date_created timestamp DEFAULT sysdate(),
    migration_id integer
);
CREATE INDEX pl_orgbox_company_ix ON pl_orgbox (company_id, type);

-- Licences of a company (object_type 1) or of a bidder (object_type 2); license_type is a
-- string-table row of type 22.
CREATE SEQUENCE seq_pl_license;
CREATE TABLE pl_license (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_license'),
    object_id integer NOT NULL,
    object_type integer NOT NULL CHECK (object_type IN (1, 2)),
    license_num varchar(100),
    license_type integer REFERENCES qx_string (id),
    expiration_date timestamp,
    active integer,
    notes varchar(256),
    migration_id integer
);
CREATE INDEX pl_license_object_ix ON pl_license (object_type, object_id);

-- The vehicle. This is the part of the row the frame and the sale-day routines read; the
-- inventory subsystem adds the rest. ctrl_num is the stock number within the pool.
CREATE SEQUENCE seq_pl_inventory;
CREATE TABLE pl_inventory (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    ctrl_num bigint,
    claim_num varchar(30),
    vin varchar(30),
    year integer,
    make varchar(30),
    model varchar(50),
    color varchar(30),
    license_plate_num varchar(15),
    location_id integer REFERENCES pl_location (id),
    filing_id integer REFERENCES pl_orgbox (id),
    adjuster_id integer REFERENCES pl_orgbox (id),
    auction_id integer,
    created_date timestamp DEFAULT sysdate(),
    call_date timestamp,
    loss_date timestamp,
    release_date timestamp,
    dispatch_date timestamp,
    pickup_date timestamp,
    moved_to_lot_date timestamp,
    title_vendor_received_date timestamp,
    title_state_received_date timestamp,
    readyforsale integer,
    sale_date timestamp,
    buyer_id integer REFERENCES pl_orgbox (id),
    bid_amt numeric(12, 2),
    bid_paid numeric(12, 2),
    buyer_fee numeric(12, 2),
    paid_date timestamp,
    offlot_date timestamp,
    vendor_billed_date timestamp,
    vendor_paid_date timestamp,
    closed_date timestamp,
    not_vehicle integer,
    legal_hold integer,
    lot_row varchar(3),
    lot_slot varchar(3),
    acv numeric(12, 2),
    minimum_bid numeric(12, 2),
    web_created integer,
    dpv_paid_date timestamp,
    dpv_original_id integer,
    dpv_new_id integer,
    dovrel_inventory_id integer,
    migration_id integer
);
CREATE INDEX pl_inventory_pool_ctrl_ix ON pl_inventory (pool_id, ctrl_num);
CREATE INDEX pl_inventory_auction_ix ON pl_inventory (auction_id);
CREATE INDEX pl_inventory_vin_ix ON pl_inventory (vin);

-- Comments of a vehicle and of a tow call (assignment_id holds the tow call's id). user_id is
-- the application user; username is the name shown.
CREATE SEQUENCE seq_pl_inventory_comment;
CREATE TABLE pl_inventory_comment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_comment'),
    assignment_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    user_id integer,
    added_date timestamp NOT NULL DEFAULT sysdate(),
    username varchar(50),
    cmts varchar(4000),
    private integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_inventory_comment_assignment_ix ON pl_inventory_comment (assignment_id);

CREATE SEQUENCE seq_pl_tow_call_comment;
CREATE TABLE pl_tow_call_comment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_comment'),
    assignment_id integer NOT NULL,
    user_id integer,
    added_date timestamp NOT NULL DEFAULT sysdate(),
    username varchar(50),
    cmts varchar(4000),
    private integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_tow_call_comment_assignment_ix ON pl_tow_call_comment (assignment_id);

-- Exception events: destructive or sensitive actions (deleting a vehicle, a check or a payment,
-- changing a sale amount, running a report), one row each. Sessions read the log; rows arrive
-- only through the package pkg_pl_except_event, so nobody edits or removes them.
CREATE SEQUENCE seq_pl_exception_event;
CREATE TABLE pl_exception_event (
    id bigint PRIMARY KEY DEFAULT nextval('seq_pl_exception_event'),
    event_type varchar(40) NOT NULL,
    object_id numeric,
    inventory_id numeric,
    fee_name varchar(100),
    old_value numeric,
    new_value numeric,
    fee_rate varchar(50),
    report_code varchar(50),
    report_name varchar(50),
    report_params varchar(50),
    user_id integer,
    pool_id integer,
    db_user name NOT NULL DEFAULT session_user,
    event_date timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX pl_exception_event_object_ix ON pl_exception_event (event_type, object_id);
CREATE INDEX pl_exception_event_date_ix ON pl_exception_event (event_date);
REVOKE ALL ON pl_exception_event FROM zelto_user, zelto_admin;
GRANT SELECT ON pl_exception_event TO zelto_user, zelto_admin;
REVOKE ALL ON SEQUENCE seq_pl_exception_event FROM zelto_user, zelto_admin;
