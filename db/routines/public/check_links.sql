-- after: 0001_base
CREATE OR REPLACE FUNCTION public.check_links()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    after jsonb;
    before jsonb;
    col text;
    target text;
    named text;
    key_type regtype;
    seen boolean;
BEGIN
    -- The server's own connections and the owner's routines see every row: only the sessions'
    -- links are checked (a superuser is a member of every role, but row security spares it).
    IF NOT row_security_active(TG_RELID)
       OR (NOT pg_has_role(current_user, 'zelto_user', 'MEMBER') AND NOT pg_has_role(current_user, 'zelto_admin', 'MEMBER')) THEN
        RETURN NEW;
    END IF;
    -- Made only for a session's row: the owner's routines write hundreds of thousands of rows
    -- at a time (a month's journal), and each of them would pay for both.
    after := to_jsonb(NEW);
    before := CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) END;
    FOR i IN 0 .. TG_NARGS / 2 - 1 LOOP
        col := TG_ARGV[2 * i];
        target := TG_ARGV[2 * i + 1];
        named := after ->> col;
        IF named IS NULL OR named !~ '^[0-9]+$' OR named::numeric <= 0
           OR (TG_OP = 'UPDATE' AND named IS NOT DISTINCT FROM before ->> col) THEN
            CONTINUE;
        END IF;
        SELECT a.atttypid::regtype INTO key_type
        FROM pg_attribute a WHERE a.attrelid = target::regclass AND a.attname = 'id' AND NOT a.attisdropped;
        IF (key_type = 'smallint'::regtype AND named::numeric > 32767)
           OR (key_type = 'integer'::regtype AND named::numeric > 2147483647)
           OR (key_type = 'bigint'::regtype AND named::numeric > 9223372036854775807) THEN
            seen := false;
        ELSE
            EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s r WHERE r.id = $1::%s)', target::regclass, key_type) INTO seen
                USING named;
        END IF;
        IF NOT seen THEN
            RAISE EXCEPTION 'The row % of % named by %.% is not one of your pool''s', named,
                regexp_replace(target, '^.*\.', ''), TG_TABLE_NAME, col
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END LOOP;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION public.check_links() FROM PUBLIC;
