-- after: 2800_keys_a_session_drew
-- One key of a sequence whose table the session inserts into (app_key_sequence), drawn before
-- the insert so a record and its details can be written with it. The key is remembered as this
-- session's until an insert of the session uses it (key_from_sequence): no other session takes
-- it, and no key a session did not draw passes. A session draws only the keys of a table its role
-- inserts into, and holds at most 10,000 keys it has not used: its draws are counted in its
-- backend's sequence (key_counts, named by key_count_of, made when the server registers it), which no
-- rollback undoes, and the count is checked before the key is drawn. So no session spends a
-- sequence by drawing alone, not even in statements that fail.
CREATE OR REPLACE FUNCTION quendrix.draw_key(sequence_name text)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me quendrix.app_session_identity := quendrix.session_identity();
    wanted regclass;
    counter regclass;
    used integer;
    drawn bigint;
BEGIN
    IF sequence_name ~ '^[A-Za-z_][A-Za-z0-9_]*$' THEN
        wanted := to_regclass('quendrix.' || sequence_name);
    ELSIF sequence_name ~ '^quendrix\.[A-Za-z_][A-Za-z0-9_]*$' THEN
        wanted := to_regclass(sequence_name);
    END IF;
    IF wanted IS NULL OR NOT EXISTS (SELECT 1 FROM quendrix.app_key_sequence k WHERE k.seq = wanted) THEN
        RAISE EXCEPTION 'The sequence "%" gives no key a session draws', left(sequence_name, 80);
    END IF;
    -- A connection that is no client's session (a maintenance script, the owner's) has no
    -- identity; its inserts are not judged, so the key is not remembered. A session's login
    -- always has one (the server writes it before the client's first statement).
    IF me.pid IS NULL THEN
        IF session_user IN ('zelto_session_user', 'zelto_session_admin') THEN
            RAISE EXCEPTION 'Only a signed-in session draws keys';
        END IF;
        RETURN nextval(wanted);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM quendrix.app_key_sequence k, regexp_split_to_table(k.key_of, ', ') AS t (key_of)
                   WHERE k.seq = wanted
                     AND has_any_column_privilege(CASE WHEN me.is_admin THEN 'zelto_admin' ELSE 'zelto_user' END,
                                                  ('quendrix.' || split_part(t.key_of, '.', 1))::regclass, 'INSERT')) THEN
        RAISE EXCEPTION 'The sequence "%" gives no key a session draws', left(sequence_name, 80);
    END IF;
    counter := to_regclass(format('key_counts.%I', quendrix.key_count_of(me.pid, me.backend_start)));
    IF counter IS NULL THEN
        RAISE EXCEPTION 'This session draws no keys; sign in again';
    END IF;
    SELECT d.used INTO used FROM quendrix.app_key_drawer d WHERE d.pid = me.pid AND d.backend_start = me.backend_start;
    IF coalesce(pg_sequence_last_value(counter), 0) - coalesce(used, 0) >= 10000 THEN
        RAISE EXCEPTION 'This session holds 10000 keys it has not used; sign in again to draw more';
    END IF;
    PERFORM quendrix.pool_key_spent(wanted);
    PERFORM nextval(counter);
    drawn := nextval(wanted);
    INSERT INTO quendrix.app_drawn_key (seq, id, pid, backend_start, user_id, pool_id)
    VALUES (wanted, drawn, me.pid, me.backend_start, me.user_id, me.pool_id);
    RETURN drawn;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.draw_key(sequence_name text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.draw_key(sequence_name text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.draw_key(sequence_name text) TO zelto_user;
