-- Electronic-signature envelopes of a vehicle's owners or lienholder and their documents. The
-- client creates an envelope and its documents in CREATED_IN_ZELTO, edits the signers while it is
-- in that state and sends it to the signature service; the service alone records the progress
-- (status, errors, its own ids and dates), so a session cannot write those columns, cannot
-- change an envelope once it has left CREATED_IN_ZELTO and cannot add or remove its documents
-- after that.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Up to three owners who sign together ("AND") or any of whom signs ("OR").
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS owner2 varchar(128);
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS owner2_email varchar(100);
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS owner3 varchar(128);
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS owner3_email varchar(100);
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS owner_condition varchar(3);
ALTER TABLE pl_inventory ADD COLUMN IF NOT EXISTS title_state varchar(2);

CREATE SEQUENCE seq_pl_inventory_env;
CREATE TABLE pl_inventory_env (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_env'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    env_code varchar(40),
    date_created timestamp DEFAULT sysdate(),
    status varchar(40) NOT NULL DEFAULT 'CREATED_IN_ZELTO',
    error varchar(2000),
    envelope_id varchar(100),
    envelope_auth_token varchar(200),
    date_sent timestamp,
    downloaded integer,
    first_name varchar(60),
    last_name varchar(60),
    e_mail varchar(100),
    first_name_2 varchar(60),
    last_name_2 varchar(60),
    e_mail_2 varchar(100),
    first_name_3 varchar(60),
    last_name_3 varchar(60),
    e_mail_3 varchar(100),
    condition varchar(3) CHECK (condition IS NULL OR condition IN ('AND', 'OR'))
);
CREATE INDEX pl_inventory_env_inventory_ix ON pl_inventory_env (inventory_id);
SELECT public.restrict_to_pool('pl_inventory_env',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');
SELECT public.declare_owner('pl_inventory_env', 'pool');

CREATE SEQUENCE seq_pl_inventory_doc;
CREATE TABLE pl_inventory_doc (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_doc'),
    env_id integer NOT NULL REFERENCES pl_inventory_env (id) ON DELETE CASCADE,
    doc_code varchar(100) NOT NULL,
    date_created timestamp DEFAULT sysdate(),
    status varchar(40) NOT NULL DEFAULT 'CREATED_IN_ZELTO',
    error varchar(2000),
    document_id varchar(100),
    document_auth_token varchar(200),
    date_sent timestamp,
    downloaded integer
);
CREATE INDEX pl_inventory_doc_env_ix ON pl_inventory_doc (env_id);
SELECT public.restrict_to_pool('pl_inventory_doc',
                               'EXISTS (SELECT 1 FROM quendrix.pl_inventory_env e WHERE e.id = env_id)');
SELECT public.declare_owner('pl_inventory_doc', 'pool');

-- What a workstation's session may do to an envelope: create it unsent, edit its signers and
-- delete it while it is unsent. The progress columns are the service's.
CREATE FUNCTION pl_inventory_env_guarded() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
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
$$;
CREATE TRIGGER pl_inventory_env_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_env
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_env_guarded();

-- Documents come and go only while their envelope is unsent; a session never records progress.
CREATE FUNCTION pl_inventory_doc_guarded() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    envelope integer := CASE WHEN TG_OP = 'DELETE' THEN OLD.env_id ELSE NEW.env_id END;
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
$$;
CREATE TRIGGER pl_inventory_doc_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_doc
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_doc_guarded();
