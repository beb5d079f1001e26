-- after: 0001_base
-- Row-level security for a table whose rows belong to a pool: sessions see and write only the
-- rows for which owned (an expression over the row) holds; the server's login role, which
-- reads users and pools at login, sees every row. Tables added later call this too.
CREATE OR REPLACE FUNCTION public.restrict_to_pool(tbl regclass, owned text)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tbl);
    EXECUTE format('CREATE POLICY pool_rows ON %s TO zelto_user, zelto_admin USING (%s) WITH CHECK (%s)',
                   tbl, owned, owned);
    EXECUTE format('CREATE POLICY server_rows ON %s TO zelto_auth USING (true) WITH CHECK (true)', tbl);
END
$function$;
REVOKE ALL ON FUNCTION public.restrict_to_pool(tbl regclass, owned text) FROM PUBLIC;
