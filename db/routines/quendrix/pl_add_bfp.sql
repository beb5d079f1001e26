-- after: 2900_routines_take_64_bit_keys
-- A new buyer plan of the session's buyer domain with its five fees, all unused: the domain's
-- first plan is "DFLT" and the default, later ones "NEW".
CREATE OR REPLACE FUNCTION quendrix.pl_add_bfp(OUT new_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
AS $function$
DECLARE
    domain integer := session_buyer_domain_id();
    first boolean;
BEGIN
    PERFORM pl_require_admin('add a fee plan');
    LOCK TABLE pl_bfp IN SHARE ROW EXCLUSIVE MODE; -- two first plans would both be "DFLT"
    first := NOT EXISTS (SELECT 1 FROM pl_bfp WHERE buyer_domain_id = domain);
    INSERT INTO pl_bfp (buyer_domain_id, plan_code, isdefault)
    VALUES (domain, CASE WHEN first THEN 'DFLT' ELSE 'NEW' END, CASE WHEN first THEN 1 ELSE 0 END)
    RETURNING id INTO new_id;
    INSERT INTO pl_bfp_fee (bfp_id, fee_name, not_calculated)
    SELECT new_id, f.name, 1
    FROM unnest(ARRAY['Storage Fee', 'Late Fee', 'Misc Fee', 'Gate Fee', 'Load Fee']) WITH ORDINALITY AS f (name, n)
    ORDER BY f.n;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_add_bfp(OUT new_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_bfp(OUT new_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_bfp(OUT new_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_bfp(OUT new_id bigint) TO zelto_user;
