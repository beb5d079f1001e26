-- What the pools of a domain share (companies, their people, licences, badges, comments), kept to
-- the sessions of those pools; partner messages kept to their pool; commit keys kept to their
-- user and reachable only through the server's functions; the file store's ownership answered
-- on the server's own connection, with a quota per pool; the DPV password checked by the server;
-- the workstation's address in the change history; and every table's owner declared, so that
-- a table owned by a pool or a domain cannot be left without its row policy.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.restrict_to_domain: no longer made; nothing calls it
-- Routine quendrix.session_domain_ids: its current text is db/routines/quendrix/session_domain_ids.sql

-- Domain tables are guarded as pool tables are (restrict_to_pool), with an expression over the
-- session's domains: USING and WITH CHECK, so no row is moved into another domain.
DO $$
DECLARE
    company constant text := 'EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = %I)';
    orgbox constant text := 'EXISTS (SELECT 1 FROM quendrix.pl_orgbox p WHERE p.id = %I)';
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pl_company', 'domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[])'),
        -- The rest hangs on a company or on one of its people, whose own policy narrows it.
        ('pl_orgbox', format(company, 'company_id')),
        ('pl_company_comment', format(company, 'company_id')),
        ('pl_company_onaccount', format(company, 'company_id')),
        ('pl_orgbox_comment', format(orgbox, 'orgbox_id')),
        ('pl_orgbox_onaccount', format(orgbox, 'orgbox_id')),
        ('pl_badge', format(orgbox, 'orgbox_id')),
        ('pl_orgbox_relationship', format(orgbox, 'parent_orgbox_id') || ' AND ' || format(orgbox, 'child_orgbox_id')),
        ('pl_license', '(object_type = 1 AND ' || format(company, 'object_id') || ') OR (object_type = 2 AND '
                       || format(orgbox, 'object_id') || ')')
    ) AS v (tbl, owned)
    LOOP
        PERFORM public.restrict_to_pool(t.tbl::regclass, t.owned);
    END LOOP;
END
$$;

-- Every session reads the domains (pools and companies name them); administrators change only
-- their own pool's.
ALTER TABLE pl_domain ENABLE ROW LEVEL SECURITY;
CREATE POLICY domain_read ON pl_domain FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY domain_add ON pl_domain FOR INSERT TO zelto_user, zelto_admin WITH CHECK (true);
CREATE POLICY domain_write ON pl_domain FOR UPDATE TO zelto_user, zelto_admin
    USING (id = ANY ((SELECT quendrix.session_domain_ids())::integer[])) WITH CHECK (id = ANY ((SELECT quendrix.session_domain_ids())::integer[]));
CREATE POLICY domain_remove ON pl_domain FOR DELETE TO zelto_user, zelto_admin
    USING (id = ANY ((SELECT quendrix.session_domain_ids())::integer[]));
CREATE POLICY server_rows ON pl_domain TO zelto_auth USING (true) WITH CHECK (true);
-- Routine quendrix.pl_pool_keep_domains: its current text is db/routines/quendrix/pl_pool_keep_domains.sql
CREATE TRIGGER pl_pool_keep_domains BEFORE UPDATE OF vendor_domain_id, buyer_domain_id ON pl_pool
    FOR EACH ROW EXECUTE FUNCTION pl_pool_keep_domains();

-- The old user list is read only, as its comment always said.
SELECT public.restrict_to_admins('users');

-- Partner messages belong to the pool of the vehicle they concern: an incoming one names the
-- partner's stock number (alt_stock_num), an outgoing one the vehicle's own id. The server
-- files a message with its pool; one it cannot place is seen by no session.
ALTER TABLE copart_xml_in ADD COLUMN pool_id integer REFERENCES pl_pool (id);
CREATE INDEX copart_xml_in_pool_ix ON copart_xml_in (pool_id, carid);
-- Routine quendrix.copart_xml_in_pool: its current text is db/routines/quendrix/copart_xml_in_pool.sql
CREATE TRIGGER copart_xml_in_pool BEFORE INSERT ON copart_xml_in FOR EACH ROW EXECUTE FUNCTION copart_xml_in_pool();
UPDATE copart_xml_in m SET pool_id = (SELECT min(i.pool_id) FROM pl_inventory i WHERE i.alt_stock_num = m.carid)
WHERE m.pool_id IS NULL AND m.lot_stage >= 0;
UPDATE copart_xml_in m SET pool_id = i.pool_id FROM pl_inventory i
WHERE m.pool_id IS NULL AND m.lot_stage < 0 AND m.carid ~ '^[0-9]{1,9}$' AND i.id = m.carid::integer;
SELECT public.restrict_to_pool('copart_xml_in', 'pool_id = (SELECT quendrix.session_pool_id())');

-- The workstation's address, as the application server sees its connection, kept with the
-- session's identity: the database itself only sees the server.
ALTER TABLE app_session_identity ADD COLUMN client_address varchar(64);
DROP FUNCTION IF EXISTS register_session(integer, integer, varchar, integer, varchar, integer, boolean);
-- Routine quendrix.register_session: its current text is db/routines/quendrix/register_session.sql

-- The change history of a shared row (a company) is filed with its domain as well as with the
-- acting pool, so that every pool of the domain sees it; the address is the workstation's.
ALTER TABLE pl_translog ADD COLUMN domain_id integer;
CREATE INDEX pl_translog_domain_ix ON pl_translog (domain_id, inventory_id) WHERE domain_id IS NOT NULL;
DROP POLICY pool_rows ON pl_translog;
CREATE POLICY pool_rows ON pl_translog TO zelto_user, zelto_admin
    USING (pool_id = (SELECT quendrix.session_pool_id()) OR domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[]))
    WITH CHECK (pool_id = (SELECT quendrix.session_pool_id()));
UPDATE pl_translog t SET domain_id = c.domain_id FROM pl_company c
WHERE upper(t.fk_type) = 'PL_COMPANY' AND c.id = t.fk_id AND t.domain_id IS NULL;
-- Routine quendrix.translog_row: its current text is db/routines/quendrix/translog_row.sql

-- Commit keys: each belongs to the user whose session recorded it, and sessions reach them only
-- through these functions, which know no other user's keys and delete none. A key is needed
-- only while its client may resend, so the keys of before this change are dropped.
DELETE FROM app_request_keys;
ALTER TABLE app_request_keys DROP CONSTRAINT app_request_keys_pkey;
ALTER TABLE app_request_keys ADD COLUMN user_id integer NOT NULL;
ALTER TABLE app_request_keys ADD PRIMARY KEY (user_id, request_key);
REVOKE ALL ON app_request_keys FROM PUBLIC, zelto_user, zelto_admin;
-- Routine quendrix.request_key_user: its current text is db/routines/quendrix/request_key_user.sql
-- Routine quendrix.request_key_claim: its current text is db/routines/quendrix/request_key_claim.sql
-- Routine quendrix.request_key_done: its current text is db/routines/quendrix/request_key_done.sql
-- Routine quendrix.request_key_commit: its current text is db/routines/quendrix/request_key_commit.sql
-- Routine quendrix.request_key_committed: its current text is db/routines/quendrix/request_key_committed.sql
-- Routine quendrix.forget_old_request_keys: its current text is db/routines/quendrix/forget_old_request_keys.sql

-- The file store asks on its own connection, never in the session's transaction, whether an
-- owner of stored files belongs to the session's pool: what a session changed and has not
-- committed (or will roll back) does not count. Vehicles and tow calls are the pool's own;
-- companies and their people belong to the pool's vendor or buyer domain; a pool only to itself.
DROP FUNCTION IF EXISTS file_store_owner_in_pool(text, bigint);
-- Routine quendrix.file_store_owner_of_pool: its current text is db/routines/quendrix/file_store_owner_of_pool.sql

-- What each stored file takes and which pool stored it last, for the pools' quotas.
CREATE TABLE app_stored_files (
    object_type varchar(40) NOT NULL,
    owner_id bigint NOT NULL,
    file_name varchar(255) NOT NULL,
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    bytes bigint NOT NULL CHECK (bytes >= 0),
    stored_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (object_type, owner_id, file_name)
);
CREATE INDEX app_stored_files_pool_ix ON app_stored_files (pool_id) INCLUDE (bytes);
REVOKE ALL ON app_stored_files FROM PUBLIC, zelto_user, zelto_admin;
-- Routine quendrix.file_store_book: its current text is db/routines/quendrix/file_store_book.sql
-- Routine quendrix.file_store_forget: its current text is db/routines/quendrix/file_store_forget.sql
-- Routine quendrix.pl_check_dpv_password_of: its current text is db/routines/quendrix/pl_check_dpv_password_of.sql
-- Routine quendrix.pl_check_dpv_password: its current text is db/routines/quendrix/pl_check_dpv_password.sql
-- Routine public.declare_owner: its current text is db/routines/public/declare_owner.sql

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pool', ARRAY['app_access', 'app_domain_printers', 'app_error_reports', 'app_scanned_images',
                       'app_user_settings', 'app_users', 'copart_xml_in', 'pl_adv_vendor_payment', 'pl_auction',
                       'pl_auction_buyers', 'pl_auction_inventory', 'pl_auction_sale_line', 'pl_bid_history',
                       'pl_buyer_auto_fee', 'pl_buyer_fee_schedule', 'pl_buyer_fee_schedule_details',
                       'pl_buyer_payment', 'pl_buyer_payment_receipt', 'pl_company_charges', 'pl_event_group',
                       'pl_event_group_detail', 'pl_exception_event', 'pl_iaa_data', 'pl_inventory',
                       'pl_inventory_charges', 'pl_inventory_comment', 'pl_inventory_cr', 'pl_inventory_internal',
                       'pl_inventory_internal_charges', 'pl_label', 'pl_location', 'pl_network_aims_charges',
                       'pl_network_comment_sent', 'pl_network_updates', 'pl_network_xml_in', 'pl_network_xml_out',
                       'pl_network_yards', 'pl_pool', 'pl_pool_form', 'pl_pool_secret', 'pl_roladex', 'pl_route',
                       'pl_sale_line', 'pl_till', 'pl_tow_agreement', 'pl_tow_agreement_detail', 'pl_tow_call',
                       'pl_tow_call_charges', 'pl_tow_call_comment', 'pl_tow_call_details', 'pl_tow_call_payments',
                       'pl_tow_call_trucks', 'pl_translog', 'pl_vendor_fee_schedule',
                       'pl_vendor_fee_schedule_details', 'pl_vendor_payment', 'pl_virbid_increment', 'pl_zone']),
        ('domain', ARRAY['pl_badge', 'pl_bfp', 'pl_bfp_charge', 'pl_bfp_charge_calc', 'pl_bfp_fee', 'pl_bfp_fee_calc',
                         'pl_company', 'pl_company_comment', 'pl_company_onaccount', 'pl_domain', 'pl_fp',
                         'pl_fp_charge', 'pl_license', 'pl_orgbox', 'pl_orgbox_comment', 'pl_orgbox_onaccount',
                         'pl_orgbox_relationship', 'pl_tow_plan', 'pl_tow_plan_detail', 'pl_vfp', 'pl_vfp_charge',
                         'pl_vfp_charge_calc', 'pl_vfp_office', 'pl_vfp_sale_line', 'pl_vfp_tow_detail',
                         'qx_not_template']),
        ('server', ARRAY['app_request_keys', 'app_server_key', 'app_session_identity', 'app_stored_files',
                         'pl_network_secret']),
        -- Configuration of the whole system (the administrator tier's), lookups, the web
        -- sites, the server list and test row, and the partner web page's inbox before any
        -- pool is known (administrators only).
        ('none', ARRAY['app_filters', 'app_filters_ip', 'app_jobs', 'app_printers', 'app_roles', 'app_security',
                       'app_server_test', 'app_subroles', 'apps', 'domain', 'orvik_servers', 'pl_company_type',
                       'pl_form', 'pl_form_type', 'pl_label_type', 'pl_network', 'pl_orgbox_type', 'pl_payment_type',
                       'pl_picture_size', 'qx_string', 'users', 'vin_wmi', 'web_content', 'xml_fromweb', 'zip_codes'])
    ) AS v (kind, tables)
    LOOP
        PERFORM public.declare_owner(tbl::regclass, t.kind) FROM unnest(t.tables) AS tbl;
    END LOOP;
END
$$;
