-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_refuse_closed()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF OLD.action_pending = 0 AND quendrix.session_is_clerk()
       AND NOT (quendrix.owner_step_is('move off lot')
                AND (to_jsonb(NEW) - 'offlot_date') = (to_jsonb(OLD) - 'offlot_date'))
       AND NOT (quendrix.owner_step_is('report to nicb')
                AND (to_jsonb(NEW) - 'nicb_reported_date') = (to_jsonb(OLD) - 'nicb_reported_date'))
       -- The owners' identity data emptied again after they went to pl_inventory_owner_ids.
       AND NOT (NEW.owner_dob IS NULL AND NEW.owner_ssn IS NULL AND NEW.owner_driver_lic IS NULL
                AND (to_jsonb(NEW) - ARRAY['owner_dob', 'owner_ssn', 'owner_driver_lic'])
                    = (to_jsonb(OLD) - ARRAY['owner_dob', 'owner_ssn', 'owner_driver_lic'])) THEN
        RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_refuse_closed() FROM PUBLIC;
