-- after: 0002_users_and_roles
-- The run numbers still free for the vehicle: every free slot held for its dealer or the
-- dealer's type, then per auction and sale line the lowest free slot held for nobody; limited to
-- the session pool's auctions, to one auction, one sale line and one date when given (0 / null:
-- any). A slot is free when no vehicle of the auction sits at its position in its sale line.
CREATE OR REPLACE FUNCTION quendrix.pl_available_run_numbers(iinventory bigint, iauction bigint, isale_line bigint, idate date)
 RETURNS TABLE(id bigint, auction_date timestamp without time zone, auction_id bigint, auction_code character varying, sale_line_id bigint, sale_line_name character varying, sale_line_prefix character varying, seq_order integer, run_number text, company_id bigint, company_name character varying, company_type_id bigint, company_type_name character varying, reserve_fee numeric, blocked integer, prime integer, reserved integer)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH dealer AS (
        SELECT C.id AS company_id, C.company_type_id FROM pl_inventory I
        JOIN pl_orgbox O ON O.id = I.filing_id JOIN pl_company C ON C.id = O.company_id
        WHERE I.id = iinventory),
    slots AS (
        SELECT R.*, A.the_date, A.code, SL.name, SL.sale_line_prefix AS prefix
        FROM pl_auction_reserves R
        JOIN pl_auction A ON A.id = R.auction_id
        JOIN pl_sale_line SL ON SL.id = R.sale_line_id
        WHERE R.auction_id <> 0 AND A.pool_id = session_pool_id()
          AND (iauction = 0 OR R.auction_id = iauction) AND (isale_line = 0 OR R.sale_line_id = isale_line)
          AND (idate IS NULL OR trunc(A.the_date) = idate)
          AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = R.auction_id
                          AND AI.sale_line_id = R.sale_line_id AND AI.seq_order = R.seq_order)),
    lowest AS (
        SELECT DISTINCT ON (S.auction_id, S.sale_line_id) S.*, 0 AS is_reserved FROM slots S
        WHERE S.company_id IS NULL AND S.company_type_id IS NULL
        ORDER BY S.auction_id, S.sale_line_id, S.seq_order),
    chosen AS (
        SELECT S.*, CASE WHEN S.company_id IS NOT NULL THEN 1 ELSE 0 END AS is_reserved FROM slots S, dealer D
        WHERE S.company_id = D.company_id OR S.company_type_id = D.company_type_id
        UNION ALL
        SELECT * FROM lowest)
    SELECT X.id::integer, X.the_date::timestamp, X.auction_id::integer, X.code::varchar, X.sale_line_id::integer,
           X.name::varchar, X.prefix::varchar, X.seq_order::integer, X.prefix || lpad(X.seq_order::text, 3, '0'),
           X.company_id::integer, C.name::varchar, X.company_type_id::integer, T.name::varchar, X.reserve_fee::numeric,
           X.blocked::integer, X.prime::integer, X.is_reserved::integer
    FROM chosen X
    LEFT JOIN pl_company C ON C.id = X.company_id
    LEFT JOIN pl_company_type T ON T.id = X.company_type_id
    ORDER BY X.the_date, CASE WHEN X.company_id IS NULL THEN 1 ELSE 0 END,
             CASE WHEN X.company_type_id IS NULL THEN 1 ELSE 0 END, X.code, X.prefix, X.seq_order
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_available_run_numbers(iinventory bigint, iauction bigint, isale_line bigint, idate date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_available_run_numbers(iinventory bigint, iauction bigint, isale_line bigint, idate date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_available_run_numbers(iinventory bigint, iauction bigint, isale_line bigint, idate date) TO zelto_user;
