-- Tables every pool shares, without a pool or a domain column, were written by the administrators
-- of every pool: another domain's administrator rewrote a label type's query (pl_label_type
-- .query_text), and another pool's "Windshield Label" and "File Label" ran his SQL in their
-- sessions; he rewrote the partner network's address and passwords (pl_network), added domains,
-- and lifted the rules that hide a role's actions from another pool's users. A shared table is
-- the operator's: the lookups, label types, forms, printers, jobs, applications, the older user
-- list, the partner network and the domains are written by no session. What stays a session's to
-- write is reviewed, table by table, in tests/db/sharedtables.cases (tst_sharedrows_db fails for a
-- shared table a session writes without a line there): the security model's roles, sub-roles and
-- rules, which an administrator writes only while no user of another pool holds them (a pool
-- copies a shared role to make it its own), and the server test's row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON app_jobs, app_printers, apps, cardamage, pl_company_type, pl_form, pl_form_type,
    pl_label_type, pl_network, pl_nicb_make, pl_orgbox_type, pl_payment_type, pl_picture_size, qx_partslist, users,
    vin_wmi, zip_codes FROM zelto_user, zelto_admin;

-- The server test's row: a session sets the time the test touched it, no more (its id and who
-- touched it are the operator's: a session that moved the id would leave every pool's test
-- without its row).
REVOKE UPDATE ON app_server_test FROM zelto_user, zelto_admin;
GRANT UPDATE (touched) ON app_server_test TO zelto_user, zelto_admin;

-- The domains: read by every session, written by the operator.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON pl_domain FROM zelto_user, zelto_admin;
DROP POLICY domain_add ON pl_domain;
DROP POLICY domain_write ON pl_domain;
DROP POLICY domain_remove ON pl_domain;

-- Routine quendrix.app_role_holder_elsewhere: its current text is db/routines/quendrix/app_role_holder_elsewhere.sql
-- Routine quendrix.app_security_held_elsewhere: its current text is db/routines/quendrix/app_security_held_elsewhere.sql
CREATE TRIGGER app_security_held_elsewhere BEFORE INSERT OR UPDATE OR DELETE ON app_security
    FOR EACH ROW EXECUTE FUNCTION app_security_held_elsewhere();
