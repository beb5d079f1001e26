-- after: 0001_base
-- Functions that belong to the application (not to PostgreSQL or an extension).
CREATE OR REPLACE FUNCTION public.is_own_function(fn oid)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT (n.nspname = 'quendrix' OR n.nspname LIKE 'pkg\_%' OR n.nspname = 'public')
       AND NOT EXISTS (SELECT 1 FROM pg_depend d
                       WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE p.oid = fn
$function$;
REVOKE ALL ON FUNCTION public.is_own_function(fn oid) FROM PUBLIC;
