-- after: 2100_bid_keys_pruned
-- A key a session's INSERT names is taken only when its sequence has already drawn it: a key
-- ahead of the sequence (the next ids of a shared sequence, taken by a stranger's rows) would
-- make every other pool's later insert fail with "duplicate key", so it is replaced by the
-- sequence's next value. Keys the program draws first (for a record and its details) and
-- defaults pass as they are. Arguments: the key column and its sequence.
CREATE OR REPLACE FUNCTION quendrix.key_from_sequence()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    given bigint;
    drawn bigint := coalesce(pg_sequence_last_value(TG_ARGV[1]::regclass), 0);
BEGIN
    IF TG_ARGV[0] = 'id' THEN
        IF NEW.id > drawn THEN
            NEW.id := nextval(TG_ARGV[1]::regclass);
        END IF;
        RETURN NEW;
    END IF;
    given := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
    IF given > drawn THEN
        NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], nextval(TG_ARGV[1]::regclass)));
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.key_from_sequence() FROM PUBLIC;
