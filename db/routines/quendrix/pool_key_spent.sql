-- after: 2800_keys_a_session_drew
-- Counts one key of a sequence that a pool spends from a budget of its life (app_key_sequence's
-- counted_per_pool: the 32-bit ids of users and roles) against the session's pool, in the pool's
-- sequence key_counts.pool_ID, which no rollback undoes; refuses the key once the pool has spent
-- 10,000 of them. Connections that are no client's session (the owner's, the server's) are not
-- counted. Called by draw_key and key_from_sequence before they draw.
CREATE OR REPLACE FUNCTION quendrix.pool_key_spent(wanted regclass)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer;
    counter regclass;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM quendrix.app_key_sequence k WHERE k.seq = wanted AND k.counted_per_pool) THEN
        RETURN;
    END IF;
    pool := quendrix.session_pool_id();
    IF pool IS NULL THEN
        RETURN;
    END IF;
    counter := to_regclass(format('key_counts.%I', 'pool_' || pool));
    IF counter IS NULL OR coalesce(pg_sequence_last_value(counter), 0) >= 10000 THEN
        RAISE EXCEPTION 'The pool has used the 10000 keys of users and roles it is given; the operator gives more'
            USING ERRCODE = 'program_limit_exceeded';
    END IF;
    PERFORM nextval(counter);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pool_key_spent(wanted regclass) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
