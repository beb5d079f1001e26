-- after: 0117_company_ar_payments
-- The payment kinds a buyer refuses: the bidder's and the company's no_1 .. no_10, by payment
-- type id. The desk disables them; the posting refuses them too.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.refused_payment_types(ibidder bigint, icompany bigint)
 RETURNS integer[]
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(array_agg(T.n ORDER BY T.n), '{}')
    FROM generate_series(1, 10) AS T (n)
    LEFT JOIN pl_orgbox B ON B.id = ibidder
    LEFT JOIN pl_company C ON C.id = icompany
    WHERE nvl((to_jsonb(B) ->> ('no_' || T.n))::integer, 0) > 0 OR nvl((to_jsonb(C) ->> ('no_' || T.n))::integer, 0) > 0
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.refused_payment_types(ibidder bigint, icompany bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.refused_payment_types(ibidder bigint, icompany bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.refused_payment_types(ibidder bigint, icompany bigint) TO zelto_user;
