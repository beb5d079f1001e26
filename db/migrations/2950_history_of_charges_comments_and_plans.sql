-- The change history of a vehicle lists its charges, checks, comments and internal charges, and
-- that of a company its account entries, A/R charges, delivery addresses, comments, tow
-- agreement lines, fee plans and licences: each of those tables files its changes under the
-- vehicle or company it belongs to (quendrix.translog_row).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.translog_row: its current text is db/routines/quendrix/translog_row.sql

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['pl_inventory_charges', 'pl_vendor_payment', 'pl_inventory_comment', 'pl_inventory_internal',
                             'pl_company_onaccount', 'pl_company_charges', 'pl_company_shipto', 'pl_company_comment',
                             'pl_tow_agreement_detail', 'pl_vfp', 'pl_license', 'pl_orgbox_comment'] LOOP
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON %I FOR EACH ROW EXECUTE FUNCTION translog_row()',
                       t || '_translog', t);
    END LOOP;
END
$$;
