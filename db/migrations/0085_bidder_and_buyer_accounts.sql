-- Bidders and buyer companies: the bidder's contact, payment-type and fee-plan columns, the
-- public-buyers company type, the virtual-bidding registrations a bidder made on the web, and
-- the on-account balance and credit limit, which change only through the functions below: the
-- amount is a number, the comment a bound value, and the balance, its history row and the audit
-- entry are written in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS contact_method varchar(10),
    ADD COLUMN IF NOT EXISTS send_sale_list_method varchar(10),
    ADD COLUMN IF NOT EXISTS driver_license varchar(50),
    ADD COLUMN IF NOT EXISTS no_1 integer,
    ADD COLUMN IF NOT EXISTS no_2 integer,
    ADD COLUMN IF NOT EXISTS no_3 integer,
    ADD COLUMN IF NOT EXISTS no_4 integer,
    ADD COLUMN IF NOT EXISTS no_5 integer,
    ADD COLUMN IF NOT EXISTS no_6 integer,
    ADD COLUMN IF NOT EXISTS no_7 integer,
    ADD COLUMN IF NOT EXISTS no_8 integer,
    ADD COLUMN IF NOT EXISTS no_9 integer,
    ADD COLUMN IF NOT EXISTS no_10 integer,
    ADD COLUMN IF NOT EXISTS auction_access_id varchar(30),
    ADD COLUMN IF NOT EXISTS first_name varchar(50),
    ADD COLUMN IF NOT EXISTS middle_name varchar(50),
    ADD COLUMN IF NOT EXISTS last_name varchar(50),
    ADD COLUMN IF NOT EXISTS federal_tax_id varchar(30),
    ADD COLUMN IF NOT EXISTS default_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL;

ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS no_1 integer,
    ADD COLUMN IF NOT EXISTS no_2 integer,
    ADD COLUMN IF NOT EXISTS no_3 integer,
    ADD COLUMN IF NOT EXISTS no_4 integer,
    ADD COLUMN IF NOT EXISTS no_5 integer,
    ADD COLUMN IF NOT EXISTS no_6 integer,
    ADD COLUMN IF NOT EXISTS no_7 integer,
    ADD COLUMN IF NOT EXISTS no_8 integer,
    ADD COLUMN IF NOT EXISTS no_9 integer,
    ADD COLUMN IF NOT EXISTS no_10 integer,
    ADD COLUMN IF NOT EXISTS auction_access_id varchar(30),
    ADD COLUMN IF NOT EXISTS doing_business_as varchar(100),
    ADD COLUMN IF NOT EXISTS payment_terms varchar(50),
    ADD COLUMN IF NOT EXISTS license_state varchar(2),
    ADD COLUMN IF NOT EXISTS auction_access_reason_code varchar(20),
    ADD COLUMN IF NOT EXISTS auto_delivery_delta integer,
    ADD COLUMN IF NOT EXISTS buyer_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS internet_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS bc_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS tax_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS buyer_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS internet_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS bc_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS tax_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS buyer_event_group_id integer REFERENCES pl_event_group (id) ON DELETE SET NULL;

-- The GL account of a history row is staff's to fill in; the rest is the server's.
GRANT UPDATE (gl_account) ON pl_company_onaccount TO zelto_user, zelto_admin;

-- The company of walk-in bidders: its bidders keep their own balances.
INSERT INTO pl_company_type (id, name) VALUES (12, 'Public Buyers') ON CONFLICT (id) DO NOTHING;

-- The registrations bidders make on the web for virtual bidding; each item of a registration
-- (vb_billing_item) is matched to one bidder, and the pool approves it there. Registrations come
-- from the web side: sessions read them through their items.
CREATE SEQUENCE seq_vb_billing;
CREATE TABLE vb_billing (
    id integer PRIMARY KEY DEFAULT nextval('seq_vb_billing'),
    firstname varchar(50),
    lastname varchar(50),
    companyname varchar(100),
    phone varchar(20),
    address1 varchar(100),
    address2 varchar(100),
    city varchar(50),
    statecode varchar(2),
    zip varchar(10),
    fax varchar(20),
    bid_for_desc varchar(200),
    from_pools varchar(200),
    date_created timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX IF NOT EXISTS vb_billing_item_billing_ix ON vb_billing_item (billing_id);
REVOKE INSERT, UPDATE, DELETE ON vb_billing FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('vb_billing', 'EXISTS (SELECT 1 FROM quendrix.vb_billing_item i WHERE i.billing_id = vb_billing.id)');
SELECT public.declare_owner('vb_billing', 'domain');
-- View quendrix.vw_pl_buyer_orgbox: its current text is db/routines/quendrix/vw_pl_buyer_orgbox.sql
-- View quendrix.vw_pl_company_buyer: its current text is db/routines/quendrix/vw_pl_company_buyer.sql
-- Routine pkg_pl_except_event.log_change_bidderonaccount: its current text is db/routines/pkg_pl_except_event/log_change_bidderonaccount.sql
-- Routine pkg_pl_except_event.log_change_buyeronaccount: its current text is db/routines/pkg_pl_except_event/log_change_buyeronaccount.sql
-- Routine quendrix.pl_guard_account_columns: its current text is db/routines/quendrix/pl_guard_account_columns.sql
CREATE TRIGGER pl_orgbox_guard_account BEFORE UPDATE OF on_account, credit_limit ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();
CREATE TRIGGER pl_company_guard_account BEFORE UPDATE OF on_account, credit_limit ON pl_company
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();
-- Routine quendrix.pl_account_holder_check: its current text is db/routines/quendrix/pl_account_holder_check.sql
-- Routine quendrix.pl_limit_text: its current text is db/routines/quendrix/pl_limit_text.sql
-- Routine quendrix.pl_change_on_account: its current text is db/routines/quendrix/pl_change_on_account.sql
-- Routine quendrix.pl_set_credit_limit: its current text is db/routines/quendrix/pl_set_credit_limit.sql
-- Routine quendrix.pl_bidder_change_on_account: its current text is db/routines/quendrix/pl_bidder_change_on_account.sql
-- Routine quendrix.pl_buyer_change_on_account: its current text is db/routines/quendrix/pl_buyer_change_on_account.sql
-- Routine quendrix.pl_bidder_set_credit_limit: its current text is db/routines/quendrix/pl_bidder_set_credit_limit.sql
-- Routine quendrix.pl_buyer_set_credit_limit: its current text is db/routines/quendrix/pl_buyer_set_credit_limit.sql
