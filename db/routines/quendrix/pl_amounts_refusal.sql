-- after: 0002_users_and_roles
-- The first refusal among a list of amounts (null when every one is fine).
CREATE OR REPLACE FUNCTION quendrix.pl_amounts_refusal(iamounts numeric[], iwhat text, isign integer DEFAULT 0)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pl_amount_refusal(A.amount, iwhat, isign)
    FROM unnest(iamounts) WITH ORDINALITY AS A (amount, n)
    WHERE pl_amount_refusal(A.amount, iwhat, isign) IS NOT NULL
    ORDER BY A.n LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_amounts_refusal(iamounts numeric[], iwhat text, isign integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_amounts_refusal(iamounts numeric[], iwhat text, isign integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_amounts_refusal(iamounts numeric[], iwhat text, isign integer) TO zelto_user;
