-- after: 1250_on_account_is_money_owed
-- The account a buyer pays On Account from and is credited to: a walk-in bidder's own (the
-- public buyers company), else the bidder's company's. There is one such account per buyer, so
-- a credit is never on two balances at once.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.buyer_account(icompany_id bigint, ibidder_id bigint, OUT kind text, OUT holder integer)
 RETURNS record
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN C.company_type_id = 12 THEN 'orgbox' ELSE 'company' END,
           CASE WHEN C.company_type_id = 12 THEN ibidder_id ELSE C.id END
    FROM pl_company C WHERE C.id = icompany_id
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.buyer_account(icompany_id bigint, ibidder_id bigint, OUT kind text, OUT holder integer) FROM PUBLIC;
