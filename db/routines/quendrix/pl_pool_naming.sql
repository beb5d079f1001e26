-- after: 0001_base
-- The code of a pool other than iexcept (every pool when iexcept is null) whose rows name the
-- company (ikind 'company') or the entity ('orgbox') iid, or null: the foreign keys to it from the
-- pools' own tables and the columns that name it without one (the pools' settings are asked
-- apart). The pool of a row is its pool_id, or that of the vehicle, auction, tow call or agreement
-- it hangs on; a row whose pool cannot be told counts as another pool's, "(unknown)".
CREATE OR REPLACE FUNCTION quendrix.pl_pool_naming(ikind text, iid bigint, iexcept integer)
 RETURNS character varying
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    parent constant regclass := CASE ikind WHEN 'company' THEN 'quendrix.pl_company'::regclass
                                           ELSE 'quendrix.pl_orgbox'::regclass END;
    ref record;
    pool_of text;
    other varchar;
BEGIN
    FOR ref IN
        WITH named(tbl, col) AS (
            SELECT k.conrelid::regclass, a.attname::text
            FROM pg_constraint k
            JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1]
            WHERE k.contype = 'f' AND k.confrelid = parent AND array_length(k.conkey, 1) = 1
            UNION
            SELECT v.tbl::regclass, v.col
            FROM (VALUES
                ('company', 'quendrix.pl_buyer_payment', 'company_id'),
                ('company', 'quendrix.pl_buyer_payment', 'fp_company_id'),
                ('company', 'quendrix.pl_buyer_payment_receipt', 'buyer_company_id'),
                ('company', 'quendrix.pl_buyer_payment_receipt', 'vendor_company_id'),
                ('company', 'quendrix.pl_inventory', 'fp_company_id'),
                ('company', 'quendrix.pl_accounting', 'buyer_id'),
                ('company', 'quendrix.pl_tow_agreement_detail', 'tow_company_id'),
                ('orgbox', 'quendrix.pl_buyer_payment', 'orgbox_id'),
                ('orgbox', 'quendrix.pl_buyer_payment_receipt', 'buyer_id'),
                ('orgbox', 'quendrix.pl_buyer_payment_receipt', 'filing_id'),
                ('orgbox', 'quendrix.pl_company_charges', 'filing_id'),
                ('orgbox', 'quendrix.pl_tow_call_details', 'invoice_orgbox_id'),
                ('orgbox', 'quendrix.pl_bid_history', 'bidder_id')
            ) AS v (kind, tbl, col)
            WHERE v.kind = ikind)
        SELECT n.tbl, n.col,
               EXISTS (SELECT 1 FROM pg_attribute a
                       WHERE a.attrelid = n.tbl AND a.attname = 'pool_id' AND NOT a.attisdropped) AS has_pool,
               (SELECT format('(SELECT p.pool_id FROM %s p WHERE p.id = t.%I)', k.confrelid::regclass, a.attname)
                FROM pg_constraint k
                JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1]
                WHERE k.contype = 'f' AND k.conrelid = n.tbl AND array_length(k.conkey, 1) = 1
                  AND k.confrelid IN ('quendrix.pl_inventory'::regclass, 'quendrix.pl_auction'::regclass,
                                      'quendrix.pl_tow_call'::regclass, 'quendrix.pl_tow_agreement'::regclass)
                ORDER BY a.attnum
                LIMIT 1) AS through
        FROM named n
        WHERE split_part(obj_description(n.tbl, 'pg_class'), E'\n', 1) = 'owner: pool'
          AND n.tbl <> 'quendrix.pl_pool'::regclass
    LOOP
        pool_of := CASE WHEN ref.has_pool THEN 't.pool_id' ELSE ref.through END;
        IF pool_of IS NULL THEN
            -- A pool's table whose rows cannot be told apart: nobody's combine may touch them.
            pool_of := 'NULL::integer';
        END IF;
        other := NULL;
        EXECUTE format('SELECT coalesce(p.code, ''(unknown)'') FROM %s t LEFT JOIN quendrix.pl_pool p ON p.id = %s '
                       'WHERE t.%I = $1 AND ($2 IS NULL OR (%s) IS DISTINCT FROM $2) ORDER BY p.code LIMIT 1',
                       ref.tbl, pool_of, ref.col, pool_of)
            INTO other USING iid, iexcept;
        IF other IS NOT NULL THEN
            RETURN other;
        END IF;
    END LOOP;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_pool_naming(ikind text, iid bigint, iexcept integer) FROM PUBLIC;
