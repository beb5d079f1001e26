-- after: 0001_base
-- For the package's own use (checking what a partner sent); no session may call it.
CREATE OR REPLACE FUNCTION quendrix.network_credential(itable character varying, iid bigint, icolumn character varying)
 RETURNS text
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT public.pgp_sym_decrypt(s.secret, (SELECT secret FROM app_server_key))
    FROM pl_network_secret s
    WHERE s.table_name = itable AND s.row_id = iid AND s.column_name = icolumn
$function$;
REVOKE ALL ON FUNCTION quendrix.network_credential(itable character varying, iid bigint, icolumn character varying) FROM PUBLIC;
