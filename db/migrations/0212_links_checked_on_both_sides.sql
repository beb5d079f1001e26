-- A row that names a vehicle, an auction, a company, a person or any other row of a pool or a
-- domain is written by a session only when each row it names is the session's to see: the row
-- policy of the table checks the row's own pool, and the foreign key checks only that the named
-- row exists, in whatever pool. A value of 0 or below names nothing (the lists' "all" and the
-- yard scopes). Only the links a statement sets or changes are checked, so a row that already
-- names something else (a shared company that one pool gave its own fee schedule) stays editable
-- by the other pools of its domain. Routines that run with the owner's rights check their rows
-- themselves.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The trigger's arguments are pairs: a column of the row and the table whose id it names.
CREATE FUNCTION public.check_links() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    after jsonb := to_jsonb(NEW);
    before jsonb := CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) END;
    col text;
    target text;
    named text;
    seen boolean;
BEGIN
    -- The server's own connections and the owner's routines see every row: only the sessions'
    -- links are checked (a superuser is a member of every role, but row security spares it).
    IF NOT row_security_active(TG_RELID)
       OR (NOT pg_has_role(current_user, 'zelto_user', 'MEMBER') AND NOT pg_has_role(current_user, 'zelto_admin', 'MEMBER')) THEN
        RETURN NEW;
    END IF;
    FOR i IN 0 .. TG_NARGS / 2 - 1 LOOP
        col := TG_ARGV[2 * i];
        target := TG_ARGV[2 * i + 1];
        named := after ->> col;
        IF named IS NULL OR named !~ '^[0-9]+$' OR named::numeric <= 0
           OR (TG_OP = 'UPDATE' AND named IS NOT DISTINCT FROM before ->> col) THEN
            CONTINUE;
        END IF;
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s r WHERE r.id = $1)', target::regclass) INTO seen
            USING named::numeric;
        IF NOT seen THEN
            RAISE EXCEPTION 'The row % of % named by %.% is not one of your pool''s', named,
                regexp_replace(target, '^.*\.', ''), TG_TABLE_NAME, col
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END LOOP;
    RETURN NEW;
END
$$;

-- Checks the named links of tbl on every insert and on each update of one of them. links are
-- pairs, column and the table it names: the full list of the table (a later call replaces it).
CREATE FUNCTION public.restrict_links(tbl regclass, VARIADIC links text[]) RETURNS void
LANGUAGE plpgsql
AS $$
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
$$;
REVOKE ALL ON FUNCTION public.restrict_links(regclass, text[]) FROM PUBLIC;

-- Every foreign key of a guarded table to another guarded table (the pools and domains
-- themselves aside, which the tables' own policies name) that the table's policy does not
-- already check, with the links that have no foreign key: payments and charges name vehicles,
-- companies and people by plain numbers.
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN
        WITH links (tbl, col, target) AS (
            SELECT c.conrelid::regclass, a.attname::text, c.confrelid::regclass
            FROM pg_constraint c
            JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
            JOIN pg_class s ON s.oid = c.conrelid
            JOIN pg_class r ON r.oid = c.confrelid
            WHERE c.contype = 'f' AND cardinality(c.conkey) = 1
              AND s.relnamespace = 'quendrix'::regnamespace AND s.relrowsecurity AND r.relrowsecurity
              AND c.confrelid NOT IN ('quendrix.pl_pool'::regclass, 'quendrix.pl_domain'::regclass)
              AND (SELECT f.attname FROM pg_attribute f WHERE f.attrelid = c.confrelid AND f.attnum = c.confkey[1]) = 'id'
              AND NOT EXISTS (SELECT 1 FROM pg_policy p
                              WHERE p.polrelid = c.conrelid AND p.polname = 'pool_rows'
                                AND pg_get_expr(p.polqual, p.polrelid) ~ ('\m' || a.attname || '\M'))
            UNION
            SELECT v.tbl::regclass, v.col, v.target::regclass
            FROM (VALUES ('quendrix.pl_buyer_payment', 'inventory_id', 'quendrix.pl_inventory'),
                         ('quendrix.pl_buyer_payment', 'company_id', 'quendrix.pl_company'),
                         ('quendrix.pl_buyer_payment', 'fp_company_id', 'quendrix.pl_company'),
                         ('quendrix.pl_buyer_payment', 'orgbox_id', 'quendrix.pl_orgbox'),
                         ('quendrix.pl_buyer_payment', 'receipt_id', 'quendrix.pl_buyer_payment_receipt'),
                         ('quendrix.pl_buyer_payment_receipt', 'buyer_id', 'quendrix.pl_orgbox'),
                         ('quendrix.pl_buyer_payment_receipt', 'buyer_company_id', 'quendrix.pl_company'),
                         ('quendrix.pl_buyer_payment_receipt', 'vendor_company_id', 'quendrix.pl_company'),
                         ('quendrix.pl_buyer_payment_receipt', 'filing_id', 'quendrix.pl_orgbox'),
                         ('quendrix.pl_company_charges', 'inventory_id', 'quendrix.pl_inventory'),
                         ('quendrix.pl_company_charges', 'auction_id', 'quendrix.pl_auction'),
                         ('quendrix.pl_company_charges', 'sale_line_id', 'quendrix.pl_sale_line'),
                         ('quendrix.pl_company_charges', 'filing_id', 'quendrix.pl_orgbox'),
                         ('quendrix.pl_company_charges', 'receipt_id', 'quendrix.pl_buyer_payment_receipt'),
                         ('quendrix.pl_vendor_payment', 'receipt_id', 'quendrix.pl_buyer_payment_receipt'),
                         ('quendrix.pl_tow_call_details', 'inventory_id', 'quendrix.pl_inventory'),
                         ('quendrix.pl_tow_call_details', 'invoice_orgbox_id', 'quendrix.pl_orgbox'))
                 AS v (tbl, col, target)
        )
        SELECT l.tbl, array_agg(x.part ORDER BY l.col, x.k) AS pairs
        FROM links l, unnest(ARRAY[l.col, l.target::text]) WITH ORDINALITY AS x (part, k)
        GROUP BY l.tbl
    LOOP
        PERFORM public.restrict_links(t.tbl, VARIADIC t.pairs);
    END LOOP;
END
$$;
