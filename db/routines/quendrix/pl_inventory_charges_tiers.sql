-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_charges_tiers()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    automatic boolean := TG_OP = 'UPDATE' AND nvl(OLD.was_automatic, 0) > 0;
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'UPDATE' AND nvl(NEW.was_automatic, 0) IS DISTINCT FROM nvl(OLD.was_automatic, 0) THEN
        RAISE EXCEPTION 'Whether a charge is automatic is the fee calculation''s to say'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF automatic AND (NEW.charge_type_id IS DISTINCT FROM OLD.charge_type_id
                      OR NEW.charge_name IS DISTINCT FROM OLD.charge_name
                      OR NEW.amount IS DISTINCT FROM OLD.amount) THEN
        RAISE EXCEPTION 'An automatic charge keeps its type, name and amount'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT quendrix.session_is_clerk() THEN
        RETURN NEW;
    END IF;
    IF automatic AND NEW.charge_date IS DISTINCT FROM OLD.charge_date THEN
        RAISE EXCEPTION 'Only an administrator moves the date of an automatic charge'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (CASE WHEN TG_OP = 'INSERT'
             THEN NEW.groupingname IS NOT NULL OR NEW.reportingcolumn IS NOT NULL
                  OR NEW.income_acct IS NOT NULL OR NEW.cost_acct IS NOT NULL
             ELSE NEW.groupingname IS DISTINCT FROM OLD.groupingname OR NEW.reportingcolumn IS DISTINCT FROM OLD.reportingcolumn
                  OR NEW.income_acct IS DISTINCT FROM OLD.income_acct OR NEW.cost_acct IS DISTINCT FROM OLD.cost_acct END)
       -- As the editor copies them from the charge list of the plan charge it names (blank as
       -- none); the list shows the session the plans of its own domain only.
       AND NOT EXISTS (SELECT 1 FROM v_pl_manual_charges M
                       WHERE M.fp_charge_id IS NOT DISTINCT FROM NEW.fp_charge_id
                         AND M.vfp_charge_id IS NOT DISTINCT FROM NEW.vfp_charge_id
                         AND (NEW.fp_charge_id IS NOT NULL OR NEW.vfp_charge_id IS NOT NULL)
                         AND nullif(trim(M.grouping_name), '') IS NOT DISTINCT FROM nullif(trim(NEW.groupingname), '')
                         AND M.reporting_column IS NOT DISTINCT FROM NEW.reportingcolumn
                         AND nullif(trim(M.income_acct), '') IS NOT DISTINCT FROM nullif(trim(NEW.income_acct), '')
                         AND nullif(trim(M.cost_acct), '') IS NOT DISTINCT FROM nullif(trim(NEW.cost_acct), '')) THEN
        RAISE EXCEPTION 'Only an administrator sets the reporting data of a charge other than its plan charge has them'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_charges_tiers() FROM PUBLIC;
