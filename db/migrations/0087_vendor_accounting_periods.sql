-- Accounting transactions of the pools' vendors, posted by accounting period (a month). The
-- package posts a period once per vendor and says why when it does not (ORESULT, empty on
-- success); only privileged users post or remove, and only in their own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_accounting;
CREATE TABLE pl_accounting (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_accounting'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    inventory_id integer REFERENCES pl_inventory (id) ON DELETE SET NULL,
    ctrl_num varchar(30),
    trans_date timestamp,
    trans_type varchar(20),
    trans_code varchar(20),
    trans_name varchar(100),
    trans_name_2 varchar(100),
    trans_name_3 varchar(100),
    trans_sign integer,
    trans_amount numeric(12, 2),
    period timestamp NOT NULL,
    original_id integer,
    trans_doc_number varchar(30),
    date_created timestamp NOT NULL DEFAULT sysdate(),
    accounting_date timestamp,
    reversed integer NOT NULL DEFAULT 0,
    location_id integer,
    vendor_id integer REFERENCES pl_company (id),
    buyer_id integer,
    trans_class varchar(10) NOT NULL
);
CREATE INDEX pl_accounting_vendor_ix ON pl_accounting (pool_id, vendor_id, period);
-- Written only by the package.
REVOKE INSERT, UPDATE, DELETE ON pl_accounting FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_accounting', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_accounting', 'pool');

CREATE SCHEMA IF NOT EXISTS pkg_pl_accounting;
GRANT USAGE ON SCHEMA pkg_pl_accounting TO zelto_user, zelto_admin;
-- Routine pkg_pl_accounting.refusal: its current text is db/routines/pkg_pl_accounting/refusal.sql
-- Routine pkg_pl_accounting.post: dropped by a later migration
-- Routine pkg_pl_accounting.unpost: dropped by a later migration
-- Routine pkg_pl_accounting.create_vendor_data: its current text is db/routines/pkg_pl_accounting/create_vendor_data.sql
-- Routine pkg_pl_accounting.delete_vendor: its current text is db/routines/pkg_pl_accounting/delete_vendor.sql
-- Routine pkg_pl_accounting.create_period_v_data: its current text is db/routines/pkg_pl_accounting/create_period_v_data.sql
-- Routine pkg_pl_accounting.delete_v_period: its current text is db/routines/pkg_pl_accounting/delete_v_period.sql
