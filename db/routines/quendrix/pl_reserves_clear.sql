-- after: 0002_users_and_roles
-- Clears the dealer ('company_id'), the dealer type ('company_type_id') or both ('all').
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_clear(iids text, icolumn text)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF lower(icolumn) NOT IN ('company_id', 'company_type_id', 'all') THEN
        RAISE EXCEPTION 'Column % cannot be cleared here', left(icolumn, 40);
    END IF;
    UPDATE pl_auction_reserves
    SET company_id = CASE WHEN lower(icolumn) IN ('company_id', 'all') THEN NULL ELSE company_id END,
        company_type_id = CASE WHEN lower(icolumn) IN ('company_type_id', 'all') THEN NULL ELSE company_type_id END
    WHERE id IN (SELECT pl_reserves_of(iids));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_clear(iids text, icolumn text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_clear(iids text, icolumn text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_clear(iids text, icolumn text) TO zelto_user;
