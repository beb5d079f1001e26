-- after: 0002_users_and_roles
-- Sets blocked, prime (0 or 1) or reserve_fee (0 or more) on the listed slots.
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_set(iids text, icolumn text, ivalue numeric)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF lower(icolumn) IN ('blocked', 'prime') THEN
        IF ivalue IS NULL OR ivalue NOT IN (0, 1) THEN
            RAISE EXCEPTION '% takes 0 or 1', lower(icolumn);
        END IF;
    ELSIF lower(icolumn) = 'reserve_fee' THEN
        IF ivalue IS NULL OR ivalue < 0 OR ivalue > 9999999999 THEN
            RAISE EXCEPTION 'Invalid fee amount';
        END IF;
    ELSE
        RAISE EXCEPTION 'Column % cannot be set here', left(icolumn, 40);
    END IF;
    -- The column name comes from the list above only.
    EXECUTE format('UPDATE pl_auction_reserves SET %I = $1 WHERE id IN (SELECT pl_reserves_of($2))', lower(icolumn))
        USING ivalue, iids;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_set(iids text, icolumn text, ivalue numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_set(iids text, icolumn text, ivalue numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_set(iids text, icolumn text, ivalue numeric) TO zelto_user;
