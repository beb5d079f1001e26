-- after: 2900_routines_take_64_bit_keys
-- The slots of the list ("1,2,3") that are the session pool's; a bad list is refused.
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_of(iids text)
 RETURNS SETOF bigint
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF coalesce(iids, '') !~ '^\d{1,9}(,\d{1,9})*$' THEN
        RAISE EXCEPTION 'Bad list of run # slots';
    END IF;
    RETURN QUERY SELECT R.id FROM pl_auction_reserves R WHERE R.id = ANY (string_to_array(iids, ',')::bigint[]);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_of(iids text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_of(iids text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_of(iids text) TO zelto_user;
