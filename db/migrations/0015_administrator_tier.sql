-- Two tiers of rights. Whether a role administers is a flag of the role; the server runs an
-- administrator's session as zelto_session_admin and every other one as zelto_session_user.
-- Configuration (stored report and label SQL, strings, pool settings, fee schedules, forms,
-- reference lists) is written only by the administrator tier, so an ordinary session cannot
-- plant SQL that an administrator's client later runs.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE app_roles ADD COLUMN is_admin integer NOT NULL DEFAULT 0 CHECK (is_admin IN (0, 1));
-- Roles that administered until now, when the name decided it, keep doing so.
UPDATE app_roles SET is_admin = 1 WHERE upper(role) LIKE '%ADMIN%';

DO $$
BEGIN
    PERFORM public.restrict_to_admins(t)
    FROM unnest(ARRAY['qx_string', 'pl_pool', 'pl_domain', 'pl_label', 'pl_label_type', 'pl_form',
                      'pl_form_type', 'pl_pool_form', 'pl_buyer_fee_schedule',
                      'pl_buyer_fee_schedule_details', 'pl_sale_line', 'pl_picture_size',
                      'pl_company_type', 'pl_orgbox_type', 'vin_wmi', 'zip_codes']::regclass[]) AS t;
END
$$;
-- The pool's running numbers (stock, check and wire numbers) are taken by every session.
GRANT UPDATE (ctrl_num, check_num, wire_num) ON pl_pool TO zelto_user;
