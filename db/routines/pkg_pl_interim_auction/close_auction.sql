-- after: 0135_auction_closing
-- Closes the auction: its conditional sales still waiting become no sales on the auction's
-- date, and the closing's performance charges are written. ORESULT says why it did not.
CREATE OR REPLACE FUNCTION pkg_pl_interim_auction.close_auction(iauctionid bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    oresult := pkg_pl_interim_auction.close_refusal(iauctionid, 'actCloseAuction');
    IF oresult <> '' THEN
        RETURN;
    END IF;
    UPDATE pl_auction_inventory AI
    SET no_sale_date = (SELECT A.the_date FROM pl_auction A WHERE A.id = iauctionid)
    WHERE AI.auction_id = iauctionid AND nvl(AI.is_sold, 0) = 0 AND AI.no_sale_date IS NULL
      AND AI.willcall IN ('Yes', 'Called') AND nvl(AI.willcall_choice, ' ') <> 'Declined';
    UPDATE pl_auction SET closed_date = sysdate() WHERE id = iauctionid;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_interim_auction.close_auction(iauctionid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.close_auction(iauctionid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.close_auction(iauctionid bigint, OUT oresult character varying) TO zelto_user;
