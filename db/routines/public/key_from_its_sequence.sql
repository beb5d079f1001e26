-- after: 2800_keys_a_session_drew
-- A key column sessions insert into whose values come from a sequence: the sequence is listed
-- for draw_key and is no session's to draw from directly; the column's default draws only for
-- the owner's routines and the server (a session's insert leaves it empty), and the trigger
-- key_from_sequence, named to run first, gives a session's row its key: the one the session
-- drew for it, else the sequence's next, and refuses a session's UPDATE that changes the key.
-- Tables added later call this too.
CREATE OR REPLACE FUNCTION public.key_from_its_sequence(tbl regclass, col name, seq regclass)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    -- Named with its schema: the trigger reads it with no search path.
    qualified text := (SELECT format('%I.%I', n.nspname, c.relname)
                       FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                       WHERE c.oid = seq);
    -- The session roles (and the roles whose rights they hold, which only a test takes on).
    session CONSTANT text := 'current_user IN (''zelto_session_user'', ''zelto_session_admin'', ''zelto_user'', ''zelto_admin'')';
BEGIN
    EXECUTE format('ALTER TABLE %s ALTER COLUMN %I SET DEFAULT CASE WHEN %s THEN NULL ELSE nextval(%L::regclass) END',
                   tbl, col, session, qualified);
    EXECUTE format('DROP TRIGGER IF EXISTS _key_from_sequence ON %s', tbl);
    EXECUTE format('CREATE TRIGGER _key_from_sequence BEFORE INSERT OR UPDATE OF %I ON %s FOR EACH ROW WHEN (%s) '
                   'EXECUTE FUNCTION quendrix.key_from_sequence(%L, %L)', col, tbl, session, col, qualified);
    INSERT INTO quendrix.app_key_sequence (seq, key_of) VALUES (seq, format('%s.%s', tbl, col))
    ON CONFLICT ON CONSTRAINT app_key_sequence_pkey
    DO UPDATE SET key_of = quendrix.app_key_sequence.key_of || ', ' || EXCLUDED.key_of
    WHERE position(EXCLUDED.key_of IN quendrix.app_key_sequence.key_of) = 0;
    EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM zelto_user, zelto_admin', seq);
END
$function$;
REVOKE ALL ON FUNCTION public.key_from_its_sequence(tbl regclass, col name, seq regclass) FROM PUBLIC;
