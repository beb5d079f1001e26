-- Live bidding: the state of each sale line in virtual bidding (vehicle on the block, status, the
-- auctioneer who holds it), the bidding events the bid server fans out, the internet bidders'
-- logins to the bid server and the tickets that let consoles of a session in, and the bidding
-- procedures. Every procedure takes its caller from the session (or, for internet bidders, from
-- the bid server, which alone may call the bidder's routines), writes its rows, one event and a
-- notification in one transaction, so the bid server keeps nothing it cannot rebuild.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_auction_sale_line
    ALTER COLUMN sale_line_label TYPE varchar(128),
    ADD COLUMN closed_date timestamp,
    ADD COLUMN virbid_inventory_id integer NOT NULL DEFAULT 0,
    -- The auctioneer's session that opened the sale line (status 9) and alone may drive it:
    -- its user and its database backend (pid and start), so that a second console of the same
    -- user does not count as the holder.
    ADD COLUMN lease_user_id integer,
    ADD COLUMN lease_pid integer,
    ADD COLUMN lease_backend_start timestamptz,
    ADD COLUMN lease_date timestamp,
    -- The five lights of a whole-car lane: green, yellow, red, blue, white; '1' is on.
    ADD COLUMN lights varchar(5) NOT NULL DEFAULT '00000';

-- The sale lines in bidding change only through the bidding procedures.
REVOKE UPDATE ON pl_auction_sale_line FROM zelto_user, zelto_admin;
GRANT UPDATE (sale_line_label, closed_date) ON pl_auction_sale_line TO zelto_user, zelto_admin;

-- The last event number of each auction. Numbers are taken under this row's lock, so within an
-- auction they commit in their order and a reader that has seen n may ask for everything after n.
CREATE TABLE pl_vb_event_seq (
    auction_id integer PRIMARY KEY REFERENCES pl_auction (id) ON DELETE CASCADE,
    last_seq bigint NOT NULL DEFAULT 0
);
COMMENT ON TABLE pl_vb_event_seq IS 'owner: pool';
SELECT public.restrict_to_pool('pl_vb_event_seq', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON pl_vb_event_seq FROM zelto_user, zelto_admin;

-- One bidding event (list 2210 without the server's own EventSeq and UserCount): the values by
-- parameter name.
CREATE TABLE pl_vb_event (
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    event_seq bigint NOT NULL,
    sale_line_id integer,
    msg_name varchar(32) NOT NULL,
    params jsonb NOT NULL,
    created timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (auction_id, event_seq)
);
COMMENT ON TABLE pl_vb_event IS 'owner: pool';
SELECT public.restrict_to_pool('pl_vb_event', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON pl_vb_event FROM zelto_user, zelto_admin;

-- Internet bidders' logins to the bid server: a bidder (orgbox of type 6) under a login name,
-- with the salted hash of the password and whether the pool approved the bidder for virtual
-- bidding. Only the server reads it.
CREATE SEQUENCE seq_bc_vb_login;
CREATE TABLE bc_vb_login (
    id integer PRIMARY KEY DEFAULT nextval('seq_bc_vb_login'),
    bidder_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    login_name varchar(64) NOT NULL,
    password_hash varchar(256) NOT NULL,
    vb_approved integer NOT NULL DEFAULT 0,
    created timestamp NOT NULL DEFAULT sysdate()
);
CREATE UNIQUE INDEX bc_vb_login_name_ix ON bc_vb_login (lower(login_name));
COMMENT ON TABLE bc_vb_login IS 'owner: server';
REVOKE ALL ON bc_vb_login FROM PUBLIC, zelto_user, zelto_admin;
REVOKE ALL ON SEQUENCE seq_bc_vb_login FROM PUBLIC, zelto_user, zelto_admin;

-- Tickets the application server's sessions take for their consoles' bid-server connection: a
-- random text, kept only as its hash with the user, the pool and an expiry.
CREATE TABLE bc_ticket (
    ticket_hash bytea PRIMARY KEY,
    user_id integer NOT NULL,
    user_name varchar(50) NOT NULL,
    pool_id integer NOT NULL,
    pool_code varchar(20) NOT NULL,
    expires timestamptz NOT NULL
);
CREATE INDEX bc_ticket_expires_ix ON bc_ticket (expires);
COMMENT ON TABLE bc_ticket IS 'owner: server';
REVOKE ALL ON bc_ticket FROM PUBLIC, zelto_user, zelto_admin;

-- Who of the internet bidders followed an auction on the bid server: per bidder and alias the
-- number of logins and the last login and logout.
CREATE SEQUENCE seq_bc_auction_login;
CREATE TABLE bc_auction_login (
    id integer PRIMARY KEY DEFAULT nextval('seq_bc_auction_login'),
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    user_id integer NOT NULL REFERENCES pl_orgbox (id),
    alias_id integer NOT NULL DEFAULT 1,
    username varchar(64),
    connect_attempts integer NOT NULL DEFAULT 0,
    connectdate timestamp,
    disconnectdate timestamp,
    UNIQUE (auction_id, user_id, alias_id)
);
COMMENT ON TABLE bc_auction_login IS 'owner: pool';
SELECT public.restrict_to_pool('bc_auction_login', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON bc_auction_login FROM zelto_user, zelto_admin;
-- View quendrix.v_bc_auction_login: its current text is db/routines/quendrix/v_bc_auction_login.sql
-- Routine quendrix.pl_auction_inventory_run_number: its current text is db/routines/quendrix/pl_auction_inventory_run_number.sql
CREATE TRIGGER pl_auction_inventory_run_number
    BEFORE INSERT OR UPDATE OF seq_order, sale_line_id ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_run_number();

CREATE SCHEMA IF NOT EXISTS pkg_pl_bidding;
GRANT USAGE ON SCHEMA pkg_pl_bidding TO zelto_user, zelto_admin, zelto_auth;
-- Routine pkg_pl_bidding.write_event: its current text is db/routines/pkg_pl_bidding/write_event.sql
-- Routine pkg_pl_bidding.next_bids: its current text is db/routines/pkg_pl_bidding/next_bids.sql
-- Routine pkg_pl_bidding.bid_state: its current text is db/routines/pkg_pl_bidding/bid_state.sql
-- Routine pkg_pl_bidding.lock_sale_line: its current text is db/routines/pkg_pl_bidding/lock_sale_line.sql
-- Routine pkg_pl_bidding.holds_lease: its current text is db/routines/pkg_pl_bidding/holds_lease.sql
-- Routine pkg_pl_bidding.setsalelinestatus: its current text is db/routines/pkg_pl_bidding/setsalelinestatus.sql
-- Routine pkg_pl_bidding.setbidinc: its current text is db/routines/pkg_pl_bidding/setbidinc.sql
-- Routine pkg_pl_bidding.plain_text: its current text is db/routines/pkg_pl_bidding/plain_text.sql
-- Routine pkg_pl_bidding.sendmessage: its current text is db/routines/pkg_pl_bidding/sendmessage.sql
-- Routine pkg_pl_bidding.put_lights: its current text is db/routines/pkg_pl_bidding/put_lights.sql
-- Routine pkg_pl_bidding.setlight: its current text is db/routines/pkg_pl_bidding/setlight.sql
-- Routine pkg_pl_bidding.clearlights: its current text is db/routines/pkg_pl_bidding/clearlights.sql
-- Routine pkg_pl_bidding.place_bid: its current text is db/routines/pkg_pl_bidding/place_bid.sql
-- Routine pkg_pl_bidding.pl_placebid: its current text is db/routines/pkg_pl_bidding/pl_placebid.sql
-- Routine pkg_pl_bidding.bidder_place_bid: its current text is db/routines/pkg_pl_bidding/bidder_place_bid.sql
-- Routine pkg_pl_bidding.bidder_may_follow: its current text is db/routines/pkg_pl_bidding/bidder_may_follow.sql
-- Routine quendrix.pl_bc_register_bidder: its current text is db/routines/quendrix/pl_bc_register_bidder.sql
-- Routine pkg_pl_bidding.issue_ticket: its current text is db/routines/pkg_pl_bidding/issue_ticket.sql
-- Routine pkg_pl_bidding.check_ticket: its current text is db/routines/pkg_pl_bidding/check_ticket.sql
-- Routine pkg_pl_bidding.bidder_login: its current text is db/routines/pkg_pl_bidding/bidder_login.sql
-- Routine pkg_pl_bidding.console_may_follow: its current text is db/routines/pkg_pl_bidding/console_may_follow.sql
-- Routine pkg_pl_bidding.note_bidder_login: its current text is db/routines/pkg_pl_bidding/note_bidder_login.sql
-- Routine pkg_pl_bidding.snapshot: its current text is db/routines/pkg_pl_bidding/snapshot.sql
-- Routine pkg_pl_bidding.events_since: its current text is db/routines/pkg_pl_bidding/events_since.sql
-- Routine pkg_pl_bidding.last_event: its current text is db/routines/pkg_pl_bidding/last_event.sql
-- Routine quendrix.pl_auction_inventory_vb_refresh: its current text is db/routines/quendrix/pl_auction_inventory_vb_refresh.sql
CREATE TRIGGER pl_auction_inventory_vb_refresh
    AFTER INSERT OR DELETE OR UPDATE OF sale_line_id, seq_order ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_vb_refresh();
