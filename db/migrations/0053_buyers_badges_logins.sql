-- Buyers: the company and bidder columns the Buyers list and the sign-in desk read, the list's
-- views, the badge check of the desk, combining two buyer companies, badges that keep their
-- check number and one valid badge per person, and web logins whose passwords only the server
-- sees (as a salted slow hash).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS credit_limit numeric(12, 2),
    ADD COLUMN IF NOT EXISTS manual_alarm varchar(500),
    ADD COLUMN IF NOT EXISTS paid_amount numeric(12, 2),
    ADD COLUMN IF NOT EXISTS paid_date timestamp,
    ADD COLUMN IF NOT EXISTS paid_thru timestamp,
    ADD COLUMN IF NOT EXISTS sales_tax_number varchar(30),
    ADD COLUMN IF NOT EXISTS dealer_license varchar(30),
    ADD COLUMN IF NOT EXISTS dealer_expiration_date timestamp,
    ADD COLUMN IF NOT EXISTS salvage_license varchar(30),
    ADD COLUMN IF NOT EXISTS salvage_expiration_date timestamp,
    ADD COLUMN IF NOT EXISTS letter_of_use varchar(30),
    ADD COLUMN IF NOT EXISTS contact_method varchar(10),
    ADD COLUMN IF NOT EXISTS send_sale_list_method varchar(10),
    ADD COLUMN IF NOT EXISTS auto_delivery integer,
    ADD COLUMN IF NOT EXISTS auto_draft_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_misc_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_gate_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_load_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_title_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_draft_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_misc_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_gate_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_load_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_title_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS natb_num varchar(30);

ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS paid_amount numeric(12, 2),
    ADD COLUMN IF NOT EXISTS paid_date timestamp,
    ADD COLUMN IF NOT EXISTS paid_thru timestamp,
    ADD COLUMN IF NOT EXISTS credit_limit numeric(12, 2),
    ADD COLUMN IF NOT EXISTS inventory_num varchar(30);

CREATE INDEX IF NOT EXISTS pl_company_upper_name_ix ON pl_company (upper(name) varchar_pattern_ops);
CREATE INDEX IF NOT EXISTS pl_orgbox_login_ix ON pl_orgbox (login_info_id);

-- Web logins. A login may serve several people (an umbrella login); its password lives only as
-- a hash in pl_login_secret, which no session reads: the server's functions below set and test it.
CREATE SEQUENCE seq_pl_login_info;
CREATE TABLE pl_login_info (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_login_info'),
    domain_id integer NOT NULL REFERENCES pl_domain (id),
    login_name varchar(50) NOT NULL,
    allow_change_password integer,
    must_change_password integer NOT NULL DEFAULT 1,
    last_login_date timestamp,
    date_created timestamp NOT NULL DEFAULT sysdate()
);
CREATE UNIQUE INDEX pl_login_info_name_ix ON pl_login_info (domain_id, upper(login_name));
SELECT public.restrict_to_pool('pl_login_info', 'domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[])');
SELECT public.declare_owner('pl_login_info', 'domain');

CREATE TABLE pl_login_secret (
    login_info_id integer PRIMARY KEY REFERENCES pl_login_info (id) ON DELETE CASCADE,
    password_hash text NOT NULL
);
REVOKE ALL ON pl_login_secret FROM PUBLIC, zelto_user, zelto_admin;
SELECT public.declare_owner('pl_login_secret', 'server');
-- Routine quendrix.pl_orgbox_drop_unused_login: its current text is db/routines/quendrix/pl_orgbox_drop_unused_login.sql
CREATE TRIGGER pl_orgbox_drop_unused_login AFTER UPDATE OF login_info_id OR DELETE ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_orgbox_drop_unused_login();
-- Routine quendrix.pl_check_login_info: its current text is db/routines/quendrix/pl_check_login_info.sql
-- Routine quendrix.pl_create_login_info: its current text is db/routines/quendrix/pl_create_login_info.sql
-- Routine quendrix.pl_reset_login_password: its current text is db/routines/quendrix/pl_reset_login_password.sql
-- Routine quendrix.pl_badge_keys: its current text is db/routines/quendrix/pl_badge_keys.sql
ALTER TABLE pl_badge ALTER COLUMN id DROP DEFAULT, ALTER COLUMN hash DROP DEFAULT;
CREATE TRIGGER pl_badge_keys BEFORE INSERT OR UPDATE ON pl_badge FOR EACH ROW EXECUTE FUNCTION pl_badge_keys();
-- Routine quendrix.pl_badge_one_valid: its current text is db/routines/quendrix/pl_badge_one_valid.sql
CREATE TRIGGER pl_badge_one_valid AFTER INSERT OR UPDATE OF valid ON pl_badge
    FOR EACH ROW WHEN (NEW.valid = 1) EXECUTE FUNCTION pl_badge_one_valid();
-- View quendrix.vw_pl_buyer_orgbox: its current text is db/routines/quendrix/vw_pl_buyer_orgbox.sql
-- View quendrix.v_pl_buyers: its current text is db/routines/quendrix/v_pl_buyers.sql
-- View quendrix.vw_pl_company_buyer: its current text is db/routines/quendrix/vw_pl_company_buyer.sql
-- View quendrix.vw_pl_auction_buyers: its current text is db/routines/quendrix/vw_pl_auction_buyers.sql
-- Routine quendrix.pl_check_bidder_badge: its current text is db/routines/quendrix/pl_check_bidder_badge.sql
-- Routine quendrix.comment_author_rules: its current text is db/routines/quendrix/comment_author_rules.sql
-- Routine quendrix.usp_pl_combine_buyers: its current text is db/routines/quendrix/usp_pl_combine_buyers.sql
