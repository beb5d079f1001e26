-- after: 0001_base
-- Checks the named links of tbl on every insert and on each update of one of them. links are
-- pairs, column and the table it names: the full list of the table (a later call replaces it).
CREATE OR REPLACE FUNCTION public.restrict_links(tbl regclass, VARIADIC links text[])
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    cols text := '';
    args text := '';
    target text;
BEGIN
    IF cardinality(links) = 0 OR cardinality(links) % 2 <> 0 THEN
        RAISE EXCEPTION 'restrict_links takes pairs of a column and the table it names';
    END IF;
    FOR i IN 1 .. cardinality(links) / 2 LOOP
        SELECT format('%I.%I', n.nspname, c.relname) INTO target
        FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
        WHERE c.oid = links[2 * i]::regclass;
        cols := cols || CASE WHEN i > 1 THEN ', ' ELSE '' END || quote_ident(links[2 * i - 1]);
        args := args || CASE WHEN i > 1 THEN ', ' ELSE '' END || quote_literal(links[2 * i - 1]) || ', '
                || quote_literal(target);
    END LOOP;
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_trigger WHERE tgrelid = tbl AND tgname = 'linked_rows') THEN
        EXECUTE format('DROP TRIGGER linked_rows ON %s', tbl);
    END IF;
    EXECUTE format('CREATE TRIGGER linked_rows BEFORE INSERT OR UPDATE OF %s ON %s '
                   'FOR EACH ROW EXECUTE FUNCTION public.check_links(%s)', cols, tbl, args);
END
$function$;
REVOKE ALL ON FUNCTION public.restrict_links(tbl regclass, VARIADIC links text[]) FROM PUBLIC;
