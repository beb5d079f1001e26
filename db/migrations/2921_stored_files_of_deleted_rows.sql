-- The stored files of a deleted row (a vehicle, a tow call, a company, a person, a pool, a
-- domain) stayed in the file store, reachable by nobody (the row's key is never given again)
-- and counted in the quota of the pool that stored them. Now the row's delete takes their quota
-- and index rows with it, and names the owner here; the application server deletes the files
-- themselves and then the owner's line. A delete that rolls back names nobody.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE app_stored_files_gone (
    object_type varchar(40) NOT NULL,
    owner_id bigint NOT NULL,
    gone_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (object_type, owner_id)
);
REVOKE ALL ON app_stored_files_gone FROM PUBLIC, zelto_user, zelto_admin;
GRANT SELECT, DELETE ON app_stored_files_gone TO zelto_auth;
SELECT public.declare_owner('app_stored_files_gone', 'server');
