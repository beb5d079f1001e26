-- after: 0001_base
-- The rows of the kinds the exceptional events name that this transaction deleted: the client
-- records a deletion in the delete's own transaction, after it, when only this list still knows
-- the row was the session's (its row policy let the session delete it).
CREATE OR REPLACE FUNCTION quendrix.pl_remember_deleted()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM set_config('zelto.deleted_rows',
                       coalesce(current_setting('zelto.deleted_rows', true), '') || format(' %s:%s ', TG_TABLE_NAME, OLD.id), true);
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_remember_deleted() FROM PUBLIC;
