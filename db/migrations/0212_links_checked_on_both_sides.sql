-- A row that names a vehicle, an auction, a company, a person or any other row of a pool or a
-- domain is written by a session only when each row it names is the session's to see: the row
-- policy of the table checks the row's own pool, and the foreign key checks only that the named
-- row exists, in whatever pool. A value of 0 or below names nothing (the lists' "all" and the
-- yard scopes). Only the links a statement sets or changes are checked, so a row that already
-- names something else (a shared company that one pool gave its own fee schedule) stays editable
-- by the other pools of its domain. Routines that run with the owner's rights check their rows
-- themselves.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.check_links: its current text is db/routines/public/check_links.sql
-- Routine public.restrict_links: its current text is db/routines/public/restrict_links.sql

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
