-- Who may log in, with which role, to which pool; the database roles the application server
-- runs sessions under; and the record of statements the server has already run for a client
-- that resends after a lost connection.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Cluster-wide roles, shared by every database of the cluster, so created only when missing.
-- zelto_user and zelto_admin hold the privileges; the server logs in as zelto_session_user or
-- zelto_session_admin (chosen by the user's role) and as zelto_auth for login checks.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelto_user') THEN
        CREATE ROLE zelto_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelto_admin') THEN
        CREATE ROLE zelto_admin NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelto_session_user') THEN
        CREATE ROLE zelto_session_user LOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelto_session_admin') THEN
        CREATE ROLE zelto_session_admin LOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelto_auth') THEN
        CREATE ROLE zelto_auth LOGIN;
    END IF;
END
$$;
GRANT zelto_user TO zelto_session_user;
GRANT zelto_admin TO zelto_session_admin;

GRANT USAGE ON SCHEMA quendrix TO zelto_user, zelto_admin, zelto_auth;

-- Every table, view and sequence that later migrations add to the owner schema is open to the
-- sessions; packages arrive as schemas of their own and must be usable too.
ALTER DEFAULT PRIVILEGES IN SCHEMA quendrix
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO zelto_user, zelto_admin;
ALTER DEFAULT PRIVILEGES IN SCHEMA quendrix
    GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO zelto_user, zelto_admin;
ALTER DEFAULT PRIVILEGES GRANT USAGE ON SCHEMAS TO zelto_user, zelto_admin;
-- Routine public.restrict_to_admins: its current text is db/routines/public/restrict_to_admins.sql

CREATE SEQUENCE seq_apps START 100;
CREATE TABLE apps (
    id integer PRIMARY KEY DEFAULT nextval('seq_apps'),
    appname varchar(50) NOT NULL,
    description varchar(200),
    exename varchar(100)
);
CREATE UNIQUE INDEX apps_appname_uk ON apps (upper(appname));
INSERT INTO apps (id, appname, description, exename)
VALUES (4, 'Zelto', 'Vehicle pool and auction yard client', 'zelto');

CREATE SEQUENCE seq_app_roles;
CREATE TABLE app_roles (
    appid integer NOT NULL REFERENCES apps (id),
    id integer PRIMARY KEY DEFAULT nextval('seq_app_roles'),
    role varchar(50) NOT NULL,
    description varchar(200),
    external integer NOT NULL DEFAULT 0,
    tabs varchar(2000)
);
CREATE INDEX app_roles_appid_ix ON app_roles (appid);

CREATE SEQUENCE seq_pl_pool;
CREATE TABLE pl_pool (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_pool'),
    code varchar(20) NOT NULL UNIQUE,
    name varchar(100),
    vendor_domain_id integer,
    buyer_domain_id integer,
    fax_suffix varchar(50),
    file_close_label integer,
    file_begin_label integer,
    debit_account varchar(50),
    credit_account varchar(50),
    bill_account varchar(50)
);

-- A new user row may carry only its id at first (the user editor fills the rest), so the
-- names may be empty; a row without a password hash cannot log in.
CREATE SEQUENCE seq_app_users;
CREATE TABLE app_users (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_users'),
    username varchar(50),
    logindomain varchar(20),
    qx_userid integer,
    fullname varchar(100),
    email varchar(200),
    password_hash text,
    enabled integer NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1)),
    external integer NOT NULL DEFAULT 0 CHECK (external IN (0, 1)),
    restrictdomain integer NOT NULL DEFAULT 0 CHECK (restrictdomain IN (0, 1)),
    restrictuser integer NOT NULL DEFAULT 0 CHECK (restrictuser IN (0, 1)),
    pool_id integer REFERENCES pl_pool (id),
    location_id integer
);
-- Logins compare both names without regard to case, so two rows must not differ only in case.
CREATE UNIQUE INDEX app_users_login_uk ON app_users (upper(logindomain), upper(username));

-- roleid names a role or a sub-role, so it has no foreign key of its own.
CREATE SEQUENCE seq_app_access;
CREATE TABLE app_access (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_access'),
    appid integer NOT NULL REFERENCES apps (id),
    userid integer NOT NULL REFERENCES app_users (id) ON DELETE CASCADE,
    roleid integer NOT NULL
);
CREATE INDEX app_access_userid_ix ON app_access (userid);

DO $$
BEGIN
    PERFORM public.restrict_to_admins(t)
    FROM unnest(ARRAY['apps', 'app_roles', 'app_access', 'app_users']::regclass[]) AS t;
END
$$;

-- Password hashes: no session reads or writes them; only the server's login role does.
REVOKE ALL ON app_users FROM zelto_user, zelto_admin;
GRANT SELECT (id, username, logindomain, qx_userid, fullname, email, enabled, external,
              restrictdomain, restrictuser, pool_id, location_id)
    ON app_users TO zelto_user, zelto_admin;
GRANT INSERT (id, username, logindomain, qx_userid, fullname, email, enabled, external,
              restrictdomain, restrictuser, pool_id, location_id),
      UPDATE (id, username, logindomain, qx_userid, fullname, email, enabled, external,
              restrictdomain, restrictuser, pool_id, location_id),
      DELETE
    ON app_users TO zelto_admin;

GRANT SELECT, UPDATE (password_hash) ON app_users TO zelto_auth;
GRANT SELECT ON apps, app_roles, app_access, pl_pool TO zelto_auth;
-- View quendrix.vw_tn_application_users: its current text is db/routines/quendrix/vw_tn_application_users.sql

-- Statements a client marked with a request key, so that a resend after a lost answer returns
-- the first run's result instead of running again.
CREATE TABLE app_request_keys (
    request_key varchar(100) PRIMARY KEY,
    rows_affected bigint NOT NULL,
    at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX app_request_keys_at_ix ON app_request_keys (at);
