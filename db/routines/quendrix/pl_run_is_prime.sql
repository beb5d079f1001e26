-- after: 0002_users_and_roles
-- Whether a run number of a sale line of an auction is prime; NULL without a run number. Read
-- with the session's rights: a slot of another pool is never seen.
CREATE OR REPLACE FUNCTION quendrix.pl_run_is_prime(iauction bigint, isale_line bigint, iseq integer)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN iseq IS NULL THEN NULL ELSE coalesce((
        SELECT R.prime = 1 FROM pl_auction_reserves R
        WHERE R.seq_order = iseq
          AND ((R.auction_id = iauction AND R.sale_line_id = isale_line)
               OR (R.auction_id = 0 AND R.sale_line_id IN (isale_line, 0)))
        ORDER BY R.auction_id = 0, R.sale_line_id = 0
        LIMIT 1), false) END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_run_is_prime(iauction bigint, isale_line bigint, iseq integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_run_is_prime(iauction bigint, isale_line bigint, iseq integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_run_is_prime(iauction bigint, isale_line bigint, iseq integer) TO zelto_user;
