-- The rules of the client's security model: which role sees which control of which window
-- disabled or hidden, and the sub-roles and users exempt from them. Only administrators'
-- sessions write them; every session reads them at login.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A rule names its owner only by a number that may be a role, a sub-role or a user id, so the
-- three must never share a number: roles and sub-roles take odd numbers from one sequence,
-- users even numbers from theirs, both starting past every id already in use.
CREATE TABLE app_subroles (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_roles'),
    role varchar(50) NOT NULL,
    parent_role integer NOT NULL REFERENCES app_roles (id) ON DELETE CASCADE
);
CREATE INDEX app_subroles_parent_ix ON app_subroles (parent_role);

DO $$
DECLARE
    top bigint;
BEGIN
    SELECT greatest(coalesce((SELECT max(id) FROM app_roles), 0),
                    coalesce((SELECT max(id) FROM app_subroles), 0),
                    coalesce((SELECT max(id) FROM app_users), 0))
    INTO top;
    -- The first odd and the first even number above every id in use.
    EXECUTE format('ALTER SEQUENCE seq_app_roles INCREMENT BY 2 MINVALUE 1 RESTART WITH %s',
                   CASE WHEN top % 2 = 0 THEN top + 1 ELSE top + 2 END);
    EXECUTE format('ALTER SEQUENCE seq_app_users INCREMENT BY 2 MINVALUE 1 RESTART WITH %s',
                   CASE WHEN top % 2 = 0 THEN top + 2 ELSE top + 1 END);
END
$$;

-- One row per rule. value: bit 1 disable, bit 2 hide (a rule of no effect is never stored);
-- formmode: 1 edit mode, 2 insert mode, 0 always. version grows with every change of the row,
-- so that a save can tell that another administrator changed it since it was loaded.
CREATE SEQUENCE seq_app_security;
CREATE TABLE app_security (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_security'),
    appid integer NOT NULL REFERENCES apps (id),
    userid integer NOT NULL,
    form varchar(100) NOT NULL,
    control varchar(100) NOT NULL,
    value integer NOT NULL CHECK (value BETWEEN 1 AND 3),
    formmode integer NOT NULL DEFAULT 0 CHECK (formmode BETWEEN 0 AND 3),
    version integer NOT NULL DEFAULT 1
);
CREATE INDEX app_security_user_ix ON app_security (appid, userid);

DO $$
BEGIN
    PERFORM public.restrict_to_admins(t)
    FROM unnest(ARRAY['app_subroles', 'app_security']::regclass[]) AS t;
END
$$;
