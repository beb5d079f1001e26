-- after: 0001_base
-- Documents come and go only while their envelope is unsent; a session never records progress.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_doc_guarded()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    envelope bigint := CASE WHEN TG_OP = 'DELETE' THEN OLD.env_id ELSE NEW.env_id END;
BEGIN
    -- A vehicle deleted in the pool takes its envelopes and documents with it.
    IF current_user <> 'zelto_session_user' OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'UPDATE' THEN
        RAISE EXCEPTION 'The documents of an envelope are recorded by the signature service'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_inventory_env e WHERE e.id = envelope AND e.status = 'CREATED_IN_ZELTO') THEN
        RAISE EXCEPTION 'Envelope and its documents ALREADY sent to AssureSign!' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP = 'INSERT' AND (NEW.status <> 'CREATED_IN_ZELTO' OR NEW.document_id IS NOT NULL
                             OR NEW.document_auth_token IS NOT NULL OR NEW.date_sent IS NOT NULL OR NEW.error IS NOT NULL) THEN
        RAISE EXCEPTION 'A new document starts as CREATED_IN_ZELTO' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_doc_guarded() FROM PUBLIC;
