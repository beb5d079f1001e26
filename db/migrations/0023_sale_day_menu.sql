-- What the sale-day menu reads and undoes: the sale lines of an auction with their group label
-- and virtual-bidding state, the pool's virtual-bidding increments, the vendor payments of a
-- vehicle and the advance vendor payment runs that vehicles are linked to.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The sale lines that run in an auction; rows with the same label are grouped in the menu.
-- virbid_status is not 0 while a client runs virtual bidding on the sale line.
CREATE TABLE pl_auction_sale_line (
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    sale_line_id integer NOT NULL REFERENCES pl_sale_line (id),
    sale_line_label varchar(30),
    virbid_status integer NOT NULL DEFAULT 0,
    PRIMARY KEY (auction_id, sale_line_id)
);

-- The bid steps of virtual bidding: from min_amount on, each bid adds increment.
CREATE SEQUENCE seq_pl_virbid_increment;
CREATE TABLE pl_virbid_increment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_virbid_increment'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    min_amount numeric(12, 2) NOT NULL DEFAULT 0,
    increment numeric(12, 2) NOT NULL CHECK (increment > 0)
);
CREATE INDEX pl_virbid_increment_pool_ix ON pl_virbid_increment (pool_id, min_amount);

-- One run of advance vendor payments; undo_date is set when the run is undone.
CREATE SEQUENCE seq_pl_adv_vendor_payment;
CREATE TABLE pl_adv_vendor_payment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_adv_vendor_payment'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    the_date timestamp NOT NULL DEFAULT sysdate(),
    starting_check_num bigint,
    user_id integer,
    undo_date timestamp
);

-- Money paid to or received from the vendor of a vehicle. type: 1 proceeds, 2 advance charges,
-- 3 loss on sale, 11 to 13 network sales. manually_entered is the date a user typed the row in;
-- rows that a run generated leave it empty.
CREATE SEQUENCE seq_pl_vendor_payment;
CREATE TABLE pl_vendor_payment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vendor_payment'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    incoming integer,
    amount numeric(12, 2),
    description varchar(100),
    the_date timestamp,
    type integer,
    num varchar(30),
    manually_entered timestamp,
    user_id integer,
    payment_type_id integer
);
CREATE INDEX pl_vendor_payment_inventory_ix ON pl_vendor_payment (inventory_id);

ALTER TABLE pl_inventory
    ADD COLUMN adv_vendor_payment_id integer REFERENCES pl_adv_vendor_payment (id),
    ADD COLUMN manually_billed integer;
CREATE INDEX pl_inventory_adv_vendor_payment_ix ON pl_inventory (adv_vendor_payment_id);

SELECT public.restrict_to_pool('pl_auction_sale_line', 'EXISTS (SELECT 1 FROM quendrix.pl_auction p WHERE p.id = auction_id)');
SELECT public.restrict_to_pool('pl_adv_vendor_payment', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_vendor_payment', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_virbid_increment', 'pool_id = (SELECT quendrix.session_pool_id())');
-- The increments are configuration.
SELECT public.restrict_to_admins('pl_virbid_increment');
-- Routine quendrix.pl_undo_checks_from_sale: its current text is db/routines/quendrix/pl_undo_checks_from_sale.sql
