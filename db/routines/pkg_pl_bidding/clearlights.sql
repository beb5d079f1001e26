-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.clearlights(nauctionid bigint, nslid bigint, ninventoryid bigint, slights character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF coalesce(slights, '') !~ '^[01]{5}$' THEN
        RAISE EXCEPTION 'Lights are five characters of 0 and 1';
    END IF;
    PERFORM pkg_pl_bidding.put_lights(nauctionid, nslid, ninventoryid, slights);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.clearlights(nauctionid bigint, nslid bigint, ninventoryid bigint, slights character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.clearlights(nauctionid bigint, nslid bigint, ninventoryid bigint, slights character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.clearlights(nauctionid bigint, nslid bigint, ninventoryid bigint, slights character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.clearlights(nauctionid bigint, nslid bigint, ninventoryid bigint, slights character varying) TO zelto_user;
