-- after: 2100_bid_keys_pruned
-- The key of a session's INSERT comes from its sequence: a key the session named is taken only
-- when this session drew it (draw_key) and has not used it yet, and is then used up; any other
-- key (none, one ahead of the sequence, one another session drew, a deleted row's) is replaced by
-- the sequence's next value. So no session takes the ids the sequence draws next for other pools'
-- rows, another session's record, or a deleted row's stored files. A session's UPDATE leaves the key
-- as it is. Arguments: the key column and its sequence.
CREATE OR REPLACE FUNCTION quendrix.key_from_sequence()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    given bigint;
    me quendrix.app_session_identity;
BEGIN
    -- A record keeps the key the database gave it: moved ahead of its sequence it would make
    -- another pool's next insert fail, moved onto a deleted row's key it would take what that row
    -- left behind.
    IF TG_OP = 'UPDATE' THEN
        IF (to_jsonb(NEW) -> TG_ARGV[0]) IS DISTINCT FROM (to_jsonb(OLD) -> TG_ARGV[0]) THEN
            RAISE EXCEPTION 'A record''s key is the database''s: it does not change'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF TG_ARGV[0] = 'id' THEN
        given := NEW.id;
    ELSE
        given := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
    END IF;
    IF given IS NOT NULL THEN
        me := quendrix.session_identity();
        DELETE FROM quendrix.app_drawn_key k
        WHERE k.seq = TG_ARGV[1]::regclass AND k.id = given
          AND k.pid = me.pid AND k.backend_start = me.backend_start AND k.user_id = me.user_id AND k.pool_id = me.pool_id;
        IF FOUND THEN
            INSERT INTO quendrix.app_key_drawer AS d (pid, backend_start, used) VALUES (me.pid, me.backend_start, 1)
            ON CONFLICT (pid, backend_start) DO UPDATE SET used = d.used + 1;
            RETURN NEW;
        END IF;
    END IF;
    PERFORM quendrix.pool_key_spent(TG_ARGV[1]::regclass);
    IF TG_ARGV[0] = 'id' THEN
        NEW.id := nextval(TG_ARGV[1]::regclass);
    ELSE
        NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], nextval(TG_ARGV[1]::regclass)));
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.key_from_sequence() FROM PUBLIC;
