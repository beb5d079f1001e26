-- after: 0001_base
-- A value typed into a password column is encrypted away and the column keeps the mask; the
-- mask written back unchanged (a grid posting the whole row) leaves the stored value alone, and
-- an empty column removes it. It runs after the row is written: an INSERT ... ON CONFLICT DO
-- NOTHING naming another pool's row fires the BEFORE triggers for a row that is never inserted,
-- so only a row the statement really wrote (and its row policy let through) reaches the secrets.
CREATE OR REPLACE FUNCTION quendrix.keep_credentials()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    col text;
    typed text;
    masked text[] := '{}';
BEGIN
    FOREACH col IN ARRAY TG_ARGV LOOP
        typed := to_jsonb(NEW) ->> col;
        IF typed IS NULL OR typed = '' THEN
            DELETE FROM pl_network_secret WHERE table_name = TG_TABLE_NAME AND row_id = NEW.id AND column_name = col;
        ELSIF typed <> credential_mask() THEN
            INSERT INTO pl_network_secret VALUES (TG_TABLE_NAME, NEW.id, col,
                public.pgp_sym_encrypt(typed, (SELECT secret FROM app_server_key)))
            ON CONFLICT (table_name, row_id, column_name) DO UPDATE SET secret = EXCLUDED.secret;
            masked := masked || format('%I = quendrix.credential_mask()', col);
        END IF;
    END LOOP;
    IF cardinality(masked) > 0 THEN
        EXECUTE format('UPDATE %I.%I SET %s WHERE id = $1', TG_TABLE_SCHEMA, TG_TABLE_NAME, array_to_string(masked, ', '))
            USING NEW.id;
    END IF;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.keep_credentials() FROM PUBLIC;
