-- A session drew the keys of the tables it inserts into itself (select nextval(...)), so it could
-- spend a shared sequence to the end of its column's range, and it could name a key another
-- session had drawn and not yet used, or a deleted row's key. Now the database draws: a session
-- asks draw_key for one key of a reviewed sequence (app_key_sequence), the key is remembered as
-- this session's (app_drawn_key) until an insert of the session uses it, and key_from_sequence
-- takes a key a session names only when it is one the session drew; any other key is replaced by
-- the sequence's next value. The sessions lose every right on those sequences (a column's
-- default draws for them through the trigger, not with their rights).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE app_key_sequence (
    seq regclass PRIMARY KEY,
    key_of text NOT NULL
);
COMMENT ON TABLE app_key_sequence IS 'owner: server
The sequences whose keys a session may draw ahead of its insert (draw_key), and the key columns they give.';
REVOKE ALL ON app_key_sequence FROM PUBLIC, zelto_user, zelto_admin, zelto_auth;

-- Unlogged: a key drawn and not yet used is worth nothing once the server restarts (its
-- sessions are gone too).
CREATE UNLOGGED TABLE app_drawn_key (
    seq regclass NOT NULL,
    id bigint NOT NULL,
    pid integer NOT NULL,
    backend_start timestamptz NOT NULL,
    user_id integer NOT NULL,
    pool_id integer NOT NULL,
    PRIMARY KEY (seq, id)
);
COMMENT ON TABLE app_drawn_key IS 'owner: server
The keys sessions drew (draw_key) and have not used in an insert yet, each with the session that drew it.';
REVOKE ALL ON app_drawn_key FROM PUBLIC, zelto_user, zelto_admin, zelto_auth;

-- How many keys each session holds unused (bounded by draw_key).
CREATE UNLOGGED TABLE app_key_drawer (
    pid integer NOT NULL,
    backend_start timestamptz NOT NULL,
    held integer NOT NULL,
    PRIMARY KEY (pid, backend_start)
);
COMMENT ON TABLE app_key_drawer IS 'owner: server
How many keys each session has drawn (draw_key) and not used yet.';
REVOKE ALL ON app_key_drawer FROM PUBLIC, zelto_user, zelto_admin, zelto_auth;

-- Sequences made later are no session's to draw from until a migration says so.
ALTER DEFAULT PRIVILEGES IN SCHEMA quendrix REVOKE USAGE, SELECT, UPDATE ON SEQUENCES FROM zelto_user, zelto_admin;

-- nextval and currval leave the built-ins a client's text may name.
DELETE FROM app_session_builtin WHERE name IN ('nextval', 'currval', 'setval', 'lastval');
