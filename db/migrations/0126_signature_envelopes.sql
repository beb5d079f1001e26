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
-- Routine quendrix.pl_inventory_env_guarded: its current text is db/routines/quendrix/pl_inventory_env_guarded.sql
CREATE TRIGGER pl_inventory_env_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_env
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_env_guarded();
-- Routine quendrix.pl_inventory_doc_guarded: its current text is db/routines/quendrix/pl_inventory_doc_guarded.sql
CREATE TRIGGER pl_inventory_doc_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_doc
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_doc_guarded();
