-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.setlight(nauctionid bigint, nslid bigint, ninventoryid bigint, nlightnum integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF nlightnum IS NULL OR nlightnum NOT BETWEEN 1 AND 5 THEN
        RAISE EXCEPTION 'Light % does not exist', nlightnum;
    END IF;
    PERFORM pkg_pl_bidding.put_lights(nauctionid, nslid, ninventoryid,
                                      overlay(rpad(line.lights, 5, '0') PLACING '1' FROM nlightnum FOR 1));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.setlight(nauctionid bigint, nslid bigint, ninventoryid bigint, nlightnum integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setlight(nauctionid bigint, nslid bigint, ninventoryid bigint, nlightnum integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setlight(nauctionid bigint, nslid bigint, ninventoryid bigint, nlightnum integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setlight(nauctionid bigint, nslid bigint, ninventoryid bigint, nlightnum integer) TO zelto_user;
