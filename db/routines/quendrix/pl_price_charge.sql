-- after: 0057_fee_computation
-- One charge's price, for the callers that price one at a time.
CREATE OR REPLACE FUNCTION quendrix.pl_price_charge(ikind text, icharge bigint, f pl_fee_facts)
 RETURNS numeric
 LANGUAGE sql
 STABLE
AS $function$
    SELECT P.price FROM quendrix.pl_price_charges(ikind, ARRAY[ROW(icharge, f)::quendrix.pl_charge_item]) P
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_price_charge(ikind text, icharge bigint, f pl_fee_facts) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charge(ikind text, icharge bigint, f pl_fee_facts) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charge(ikind text, icharge bigint, f pl_fee_facts) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_price_charge(ikind text, icharge bigint, f pl_fee_facts) TO zelto_user;
