-- Where fee plans are assigned (the pool, its yards, sale lines and company types, and a buyer
-- company's plan), the keys that keep every reference to a plan sound, the deletes that refuse
-- a plan still in use, and the procedures that copy, rename and deactivate vendor plans across
-- the vendors of a domain. Plans are configuration: every procedure that writes them is for
-- administrators, and says so before it touches a row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The default plans of each level: vehicle and non-vehicle vendor and buyer plans and the
-- buyer auto-fee set. The pool row had them already.
ALTER TABLE pl_location
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer,
    ADD COLUMN IF NOT EXISTS buyer_auto_fee_id integer;
ALTER TABLE pl_sale_line
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer,
    ADD COLUMN IF NOT EXISTS buyer_auto_fee_id integer;
-- A buyer fee rate's unit ("$" or "%"), its note, and the amounts kept with it.
ALTER TABLE pl_bfp_fee_calc
    ADD COLUMN unit_name varchar(30),
    ADD COLUMN description varchar(128),
    ADD COLUMN fee numeric(12, 2),
    ADD COLUMN min_fee numeric(12, 2),
    ADD COLUMN max_fee numeric(12, 2);

-- The buyer plan a buyer company is charged by.
ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS bfp_id integer;

-- One row per company type and pool (the pair is unique, so adding the types twice adds nothing).
CREATE SEQUENCE seq_pl_company_type_fp;
CREATE TABLE pl_company_type_fp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_type_fp'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    type_id integer NOT NULL REFERENCES pl_company_type (id),
    vfp_id integer,
    non_vehicle_vfp_id integer,
    bfp_id integer,
    non_vehicle_bfp_id integer,
    buyer_auto_fee_id integer,
    UNIQUE (pool_id, type_id)
);
COMMENT ON TABLE pl_company_type_fp IS 'owner: pool';
SELECT public.restrict_to_pool('pl_company_type_fp', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_admins('pl_company_type_fp');

-- Every reference to a plan names a plan that exists.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['pl_pool', 'pl_location', 'pl_sale_line', 'pl_company_type_fp'] LOOP
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id)', t, t || '_vfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (non_vehicle_vfp_id) REFERENCES pl_vfp (id)',
                       t, t || '_nv_vfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (bfp_id) REFERENCES pl_bfp (id)', t, t || '_bfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (non_vehicle_bfp_id) REFERENCES pl_bfp (id)',
                       t, t || '_nv_bfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (buyer_auto_fee_id) REFERENCES pl_buyer_auto_fee (id)',
                       t, t || '_auto_fee_fk');
    END LOOP;
END
$$;
ALTER TABLE pl_inventory ADD CONSTRAINT pl_inventory_vfp_fk FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id);
CREATE INDEX IF NOT EXISTS pl_inventory_vfp_ix ON pl_inventory (vfp_id);
ALTER TABLE pl_company ADD CONSTRAINT pl_company_bfp_fk FOREIGN KEY (bfp_id) REFERENCES pl_bfp (id);
ALTER TABLE pl_vfp_tow_detail DROP CONSTRAINT pl_vfp_tow_detail_vfp_id_fkey,
    ADD CONSTRAINT pl_vfp_tow_detail_vfp_id_fkey FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id) ON DELETE CASCADE;
-- Routine quendrix.pl_require_admin: its current text is db/routines/quendrix/pl_require_admin.sql
-- Routine quendrix.pl_vfp_references: its current text is db/routines/quendrix/pl_vfp_references.sql
-- Routine quendrix.pl_bfp_references: its current text is db/routines/quendrix/pl_bfp_references.sql
-- Routine quendrix.pl_delete_vfp: its current text is db/routines/quendrix/pl_delete_vfp.sql
-- Routine quendrix.pl_delete_bfp: its current text is db/routines/quendrix/pl_delete_bfp.sql
-- Routine quendrix.pl_add_bfp: its current text is db/routines/quendrix/pl_add_bfp.sql
-- Routine quendrix.pl_add_company_types: its current text is db/routines/quendrix/pl_add_company_types.sql
-- Routine quendrix.pl_vfp_domain: its current text is db/routines/quendrix/pl_vfp_domain.sql
-- Routine quendrix.pl_check_company_type: its current text is db/routines/quendrix/pl_check_company_type.sql
-- Routine quendrix.pl_domain_vendors: its current text is db/routines/quendrix/pl_domain_vendors.sql
-- Routine quendrix.pl_copy_vfp_charges: its current text is db/routines/quendrix/pl_copy_vfp_charges.sql
-- Routine quendrix.pl_copy_vfp: its current text is db/routines/quendrix/pl_copy_vfp.sql
-- Routine quendrix.pl_visible_vfp: its current text is db/routines/quendrix/pl_visible_vfp.sql
-- Routine quendrix.usp_pl_copy_vfp_to_all: its current text is db/routines/quendrix/usp_pl_copy_vfp_to_all.sql
-- Routine quendrix.usp_pl_copy_vfp_to_all_code: its current text is db/routines/quendrix/usp_pl_copy_vfp_to_all_code.sql
-- Routine quendrix.usp_pl_copy_vfp_from: its current text is db/routines/quendrix/usp_pl_copy_vfp_from.sql
-- Routine quendrix.usp_pl_copy_vfp_to_one: its current text is db/routines/quendrix/usp_pl_copy_vfp_to_one.sql
-- Routine quendrix.pl_vfps_with_code_of: its current text is db/routines/quendrix/pl_vfps_with_code_of.sql
-- Routine quendrix.usp_pl_rename_vfp_for_all: its current text is db/routines/quendrix/usp_pl_rename_vfp_for_all.sql
-- Routine quendrix.usp_pl_deactivate_vfp_for_all: its current text is db/routines/quendrix/usp_pl_deactivate_vfp_for_all.sql
