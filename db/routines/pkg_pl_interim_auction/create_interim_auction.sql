-- after: 0135_auction_closing
-- Closes the auction with every unsold vehicle marked no sale, and places those vehicles into
-- a new auction of the same type the next day (code + "-I"), in the same sale lines and
-- positions. OAUCTIONID is the new auction, or -1 with ORESULT saying why.
CREATE OR REPLACE FUNCTION pkg_pl_interim_auction.create_interim_auction(iauctionid bigint, OUT oauctionid bigint, OUT oresult character varying)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    src pl_auction;
BEGIN
    oauctionid := -1;
    oresult := pkg_pl_interim_auction.close_refusal(iauctionid, 'actCloseAuctionAndCreateInterimAuction');
    IF oresult <> '' THEN
        RETURN;
    END IF;
    SELECT * INTO src FROM pl_auction WHERE id = iauctionid;
    INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, calendar_text, location_id, auction_is_ready, allow_vb,
                            competitive_prebidding, show_results, check_buyer_eligibility, auction_group_code,
                            auction_audio_code)
    VALUES (src.pool_id, left(nvl(src.code, '') || '-I', 30), src.the_date + 1, src.type, src.web_text, src.calendar_text,
            src.location_id, src.auction_is_ready, src.allow_vb, src.competitive_prebidding, src.show_results,
            src.check_buyer_eligibility, src.auction_group_code, src.auction_audio_code)
    RETURNING id INTO oauctionid;
    INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
    SELECT oauctionid, SL.sale_line_id, SL.sale_line_label FROM pl_auction_sale_line SL WHERE SL.auction_id = iauctionid;
    UPDATE pl_auction_inventory AI SET no_sale_date = src.the_date
    WHERE AI.auction_id = iauctionid AND nvl(AI.is_sold, 0) = 0 AND AI.no_sale_date IS NULL;
    INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_row, sale_slot, sale_line_id, seq_order, sale_pos,
                                      run_number)
    SELECT oauctionid, AI.inventory_id, AI.sale_row, AI.sale_slot, AI.sale_line_id, AI.seq_order, AI.sale_pos, AI.run_number
    FROM pl_auction_inventory AI
    JOIN pl_inventory I ON I.id = AI.inventory_id
    WHERE AI.auction_id = iauctionid AND nvl(AI.is_sold, 0) = 0 AND I.sale_date IS NULL;
    UPDATE pl_inventory I SET auction_id = oauctionid
    WHERE I.id IN (SELECT AI.inventory_id FROM pl_auction_inventory AI WHERE AI.auction_id = oauctionid);
    UPDATE pl_auction SET closed_date = sysdate() WHERE id = iauctionid;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_interim_auction.create_interim_auction(iauctionid bigint, OUT oauctionid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.create_interim_auction(iauctionid bigint, OUT oauctionid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.create_interim_auction(iauctionid bigint, OUT oauctionid bigint, OUT oresult character varying) TO zelto_user;
