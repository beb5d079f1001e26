-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.translog_row()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r record;
    ident app_session_identity;
    pool integer;
    domain integer;
BEGIN
    IF TG_OP = 'DELETE' THEN
        r := OLD;
    ELSE
        r := NEW;
    END IF;
    ident := quendrix.session_identity();
    IF TG_TABLE_NAME = 'pl_inventory' THEN
        pool := r.pool_id;
    ELSE
        pool := ident.pool_id;
    END IF;
    IF TG_TABLE_NAME = 'pl_company' THEN
        domain := r.domain_id;
    END IF;
    INSERT INTO pl_translog (userid, username, whystring, ipaddress, edittype, fk_type, fk_id, inventory_id,
                             pool_id, domain_id, appname)
    VALUES (ident.user_id, ident.user_name, left(current_setting('zelto.why', true), 255),
            coalesce(ident.client_address, host(inet_client_addr())),
            CASE TG_OP WHEN 'INSERT' THEN 'INS' WHEN 'UPDATE' THEN 'UPD' ELSE 'DEL' END,
            upper(TG_TABLE_NAME), r.id, r.id, pool, domain, current_setting('application_name', true));
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.translog_row() FROM PUBLIC;
