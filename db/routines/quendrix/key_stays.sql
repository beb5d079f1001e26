-- after: 2800_keys_a_session_drew
-- A session's UPDATE leaves a record's key as the database gave it: a key moved ahead of its
-- sequence would make another pool's next insert fail, and one moved onto a deleted row's key
-- would take what that row left behind.
CREATE OR REPLACE FUNCTION quendrix.key_stays()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    RAISE EXCEPTION 'A record''s key is the database''s: it does not change'
        USING ERRCODE = 'insufficient_privilege';
END
$function$;
REVOKE ALL ON FUNCTION quendrix.key_stays() FROM PUBLIC;
