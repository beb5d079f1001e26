-- after: 2902_report_texts_take_64_bit_keys
-- A new pool gets its count of the keys of users and roles it spends (pool_key_spent), made with
-- the pool so that no rollback of a session's statement can take it away.
CREATE OR REPLACE FUNCTION quendrix.pool_key_count_made()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    EXECUTE format('CREATE SEQUENCE IF NOT EXISTS key_counts.%I AS bigint MINVALUE 0 START 0', 'pool_' || NEW.id);
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pool_key_count_made() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
