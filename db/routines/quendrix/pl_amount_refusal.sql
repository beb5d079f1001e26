-- after: 0002_users_and_roles
-- Why an amount given to a money routine is refused, or null when it is fine: not a number
-- (NaN, an infinity), beyond the money columns (numeric(12, 2)), not whole cents, or of the
-- wrong sign (isign 1: above 0; 0: 0 or more; null: either sign). A null amount is the caller's
-- to judge.
CREATE OR REPLACE FUNCTION quendrix.pl_amount_refusal(iamount numeric, iwhat text, isign integer DEFAULT 0)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN iamount IS NULL THEN NULL
        WHEN iamount = 'NaN'::numeric OR iamount IN ('Infinity'::numeric, '-Infinity'::numeric)
            THEN iwhat || ' is not a number.'
        WHEN abs(iamount) > 9999999999.99 THEN iwhat || ' is beyond the largest amount (9,999,999,999.99).'
        WHEN iamount <> round(iamount, 2) THEN iwhat || ' must be whole cents.'
        WHEN isign = 1 AND iamount <= 0 THEN iwhat || ' must be above 0.'
        WHEN isign = 0 AND iamount < 0 THEN iwhat || ' cannot be negative.'
        ELSE NULL END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_amount_refusal(iamount numeric, iwhat text, isign integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_amount_refusal(iamount numeric, iwhat text, isign integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_amount_refusal(iamount numeric, iwhat text, isign integer) TO zelto_user;
