-- after: 0001_base
-- What a workstation's session may do to an envelope: create it unsent, edit its signers and
-- delete it while it is unsent. The progress columns are the service's.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_env_guarded()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    -- A vehicle deleted in the pool takes its envelopes and documents with it.
    IF current_user <> 'zelto_session_user' OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF NEW.status <> 'CREATED_IN_ZELTO' OR NEW.error IS NOT NULL OR NEW.envelope_id IS NOT NULL
           OR NEW.envelope_auth_token IS NOT NULL OR NEW.date_sent IS NOT NULL OR NEW.env_code IS NOT NULL THEN
            RAISE EXCEPTION 'A new envelope starts as CREATED_IN_ZELTO; its progress is recorded by the signature service'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF OLD.status <> 'CREATED_IN_ZELTO' THEN
        RAISE EXCEPTION 'Envelope % was sent already: it can no longer be changed', OLD.id USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    IF NEW.inventory_id IS DISTINCT FROM OLD.inventory_id OR NEW.status IS DISTINCT FROM OLD.status
       OR NEW.error IS DISTINCT FROM OLD.error OR NEW.envelope_id IS DISTINCT FROM OLD.envelope_id
       OR NEW.envelope_auth_token IS DISTINCT FROM OLD.envelope_auth_token OR NEW.date_sent IS DISTINCT FROM OLD.date_sent
       OR NEW.downloaded IS DISTINCT FROM OLD.downloaded OR NEW.env_code IS DISTINCT FROM OLD.env_code THEN
        RAISE EXCEPTION 'The progress of envelope % is recorded by the signature service', OLD.id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_env_guarded() FROM PUBLIC;
