-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_may_follow(ibidder bigint, iauction bigint)
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    RETURN EXISTS (
        SELECT 1
        FROM pl_auction a
        JOIN pl_pool p ON p.id = a.pool_id
        JOIN pl_orgbox o ON o.id = ibidder AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = p.buyer_domain_id
        WHERE a.id = iauction AND coalesce(a.allow_vb, 0) = 1 AND trunc(a.the_date) = trunc(sysdate())
          AND pkg_pl_bidding.vb_approved(o.id));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_may_follow(ibidder bigint, iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_may_follow(ibidder bigint, iauction bigint) TO zelto_auth;
