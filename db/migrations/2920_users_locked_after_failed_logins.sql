-- Wrong passwords were only slowed per user and address, so many addresses (or one with many
-- connections) guessed a user's password without end. The application servers now count a
-- user's wrong passwords here, and a user with too many of them within a while is locked: no
-- password of his is checked until the lock runs out or an administrator resets his password.
-- Every server of the database counts in the same row. No foreign key: a session holding the
-- user's row locked must not stop a login's count (the servers' own connections never wait for
-- a session's lock), and the ids of users are never given again.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE app_login_failures (
    user_id integer PRIMARY KEY,
    failures integer NOT NULL CHECK (failures > 0),
    first_failure timestamptz NOT NULL,
    locked_at timestamptz,
    -- Null while locked_at is set: locked until an administrator resets the password.
    locked_until timestamptz
);
REVOKE ALL ON app_login_failures FROM PUBLIC, zelto_user, zelto_admin;
GRANT SELECT, INSERT, UPDATE, DELETE ON app_login_failures TO zelto_auth;
SELECT public.declare_owner('app_login_failures', 'server');
