-- The bidder tools of the buyer company editor: moving a bidder away under the domain's
-- "DELETED BUYERS" company, merging two bidders of a company, and a bidder's virtual-bidding
-- registration made and approved by the office. Each is one transaction, for bidders of the
-- session's domains only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The holding company of bidders taken out of their companies.
INSERT INTO pl_company_type (id, name) VALUES (10, 'Deleted Buyers') ON CONFLICT (id) DO NOTHING;
-- Routine quendrix.pl_session_bidder_domain: its current text is db/routines/quendrix/pl_session_bidder_domain.sql
-- Routine quendrix.pl_move_bidder_to_deleted: its current text is db/routines/quendrix/pl_move_bidder_to_deleted.sql
-- Routine quendrix.usp_pl_combine_bidders: its current text is db/routines/quendrix/usp_pl_combine_bidders.sql
-- Routine quendrix.usp_bc_create_from_id_approved: its current text is db/routines/quendrix/usp_bc_create_from_id_approved.sql
-- View quendrix.v_pl_dealers: its current text is db/routines/quendrix/v_pl_dealers.sql

-- Walk-in bidders: driver-licence scans the parser could not read, kept for the pool.
CREATE SEQUENCE seq_pl_buyer_bad_dr_lics;
CREATE TABLE pl_buyer_bad_dr_lics (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_bad_dr_lics'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    driver_license_barcode varchar(4000),
    date_created timestamp NOT NULL DEFAULT sysdate()
);
SELECT public.restrict_to_pool('pl_buyer_bad_dr_lics', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_buyer_bad_dr_lics', 'pool');
-- Routine quendrix.pl_add_public_bidder: its current text is db/routines/quendrix/pl_add_public_bidder.sql
