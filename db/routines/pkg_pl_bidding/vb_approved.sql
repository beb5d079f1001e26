-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.vb_approved(ibidder bigint)
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    RETURN EXISTS (SELECT 1 FROM vb_billing_item bi WHERE bi.pl_orgbox_id = ibidder AND bi.approval_status = 2);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.vb_approved(ibidder bigint) FROM PUBLIC;
