-- after: 0068_live_bidding
-- SMSG "MSG" with STEXT "Text=<message>": a message to the audience; SMSG "PRN" with STEXT
-- "Defer=1" or "Defer=0": the printing mode. Anything else is refused.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.sendmessage(nauctionid bigint, nslid bigint, ninventoryid bigint, smsg character varying, stext character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
    kind varchar := upper(btrim(coalesce(smsg, '')));
    body text := coalesce(stext, '');
BEGIN
    IF kind = 'MSG' AND body LIKE 'Text=%' THEN
        PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, 'MSG',
            jsonb_build_object('text', pkg_pl_bidding.plain_text(substr(body, 6)),
                               'inventory_id', nullif(coalesce(ninventoryid, 0), 0)));
    ELSIF kind = 'PRN' AND body IN ('Defer=0', 'Defer=1') THEN
        PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, 'PRN',
            jsonb_build_object('Defer', substr(body, 7)::integer));
    ELSE
        RAISE EXCEPTION 'Unknown bidding message';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.sendmessage(nauctionid bigint, nslid bigint, ninventoryid bigint, smsg character varying, stext character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.sendmessage(nauctionid bigint, nslid bigint, ninventoryid bigint, smsg character varying, stext character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.sendmessage(nauctionid bigint, nslid bigint, ninventoryid bigint, smsg character varying, stext character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.sendmessage(nauctionid bigint, nslid bigint, ninventoryid bigint, smsg character varying, stext character varying) TO zelto_user;
