-- Closing auctions and sale lines: an auction is closed (its waiting conditional sales marked
-- as no sale), optionally with an interim auction the next day for its unsold vehicles; sale
-- lines are closed (performance charges, written by the closing triggers) and their vendors'
-- Car-A/R charges moved to the vendor company's A/R, and reopened, which takes both back.
-- Each routine runs with the caller's rights (the row policies keep it to the session's pool)
-- and first checks the session's right to the matching action.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Whether the session may run the client action of that name: no rule of its role disables or
-- hides it, unless a rule of the user's own, or of another role the user holds, names the same
-- action on the same form (as the client applies them). No session: no right.
CREATE FUNCTION pl_session_action_right(icontrol text) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    IF me.user_id IS NULL THEN
        RETURN false;
    END IF;
    RETURN NOT EXISTS (
        SELECT 1 FROM app_security s
        WHERE s.userid = me.role_id AND upper(s.control) = upper(icontrol) AND (s.value & 3) <> 0
          AND NOT EXISTS (SELECT 1 FROM app_security x
                          WHERE upper(x.control) = upper(icontrol) AND upper(x.form) = upper(s.form)
                            AND (x.userid = me.user_id
                                 OR (x.userid <> me.role_id
                                     AND x.userid IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id)))));
END
$$;
REVOKE ALL ON FUNCTION pl_session_action_right(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_session_action_right(text) TO zelto_user, zelto_admin;

-- Where a moved Car-A/R charge came from, so that reopening puts it back as it was.
ALTER TABLE pl_company_charges ADD COLUMN IF NOT EXISTS moved_closed_sale_line_id integer;

-- An auction that holds vehicles is not deleted; its sale-line rows go with it.
CREATE FUNCTION pl_auction_delete_check() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    cars integer;
BEGIN
    SELECT count(*) INTO cars FROM pl_auction_inventory WHERE auction_id = OLD.id;
    IF cars > 0 THEN
        RAISE EXCEPTION 'You cannot Delete this Auction. The Auction contains % Vehicles.', cars;
    END IF;
    RETURN OLD;
END
$$;
CREATE TRIGGER pl_auction_delete_check BEFORE DELETE ON pl_auction
    FOR EACH ROW EXECUTE FUNCTION pl_auction_delete_check();

CREATE SCHEMA IF NOT EXISTS pkg_pl_interim_auction;
GRANT USAGE ON SCHEMA pkg_pl_interim_auction TO zelto_user, zelto_admin;

-- Why the session may not close the auction; empty when it may.
CREATE FUNCTION pkg_pl_interim_auction.close_refusal(iauctionid integer, iaction text) RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed timestamp;
BEGIN
    IF NOT pl_session_action_right(iaction) THEN
        RETURN 'You are not allowed to close auctions.';
    END IF;
    SELECT A.closed_date INTO closed FROM pl_auction A WHERE A.id = iauctionid;
    IF NOT FOUND THEN
        RETURN 'The auction was not found.';
    END IF;
    IF closed IS NOT NULL THEN
        RETURN 'The auction is closed already.';
    END IF;
    RETURN '';
END
$$;

-- Closes the auction: its conditional sales still waiting become no sales on the auction's
-- date, and the closing's performance charges are written. ORESULT says why it did not.
CREATE FUNCTION pkg_pl_interim_auction.close_auction(iauctionid integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

-- Closes the auction with every unsold vehicle marked no sale, and places those vehicles into
-- a new auction of the same type the next day (code + "-I"), in the same sale lines and
-- positions. OAUCTIONID is the new auction, or -1 with ORESULT saying why.
CREATE FUNCTION pkg_pl_interim_auction.create_interim_auction(iauctionid integer, OUT oauctionid integer,
                                                              OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_interim_auction FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_pl_interim_auction TO zelto_user, zelto_admin;

-- Refuses a sale-line routine the session has no right to, or an auction it does not reach.
CREATE FUNCTION pkg_pl_complex_payment.check_sale_line_action(iauction_id integer, isale_line_id integer, ione text,
                                                              iall text) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT pl_session_action_right(CASE WHEN nvl(isale_line_id, 0) = 0 THEN iall ELSE ione END) THEN
        RAISE EXCEPTION 'You are not allowed to close or open sale lines.';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = iauction_id) THEN
        RAISE EXCEPTION 'The auction was not found.';
    END IF;
END
$$;

-- Moves the vendor charges of type Car-A/R (their vendor plan's charge of that name has
-- ar_charge 2) of the vehicles of the sale line (0: of every sale line of the auction) to the
-- A/R of the vehicle's vendor company. Returns the number moved.
CREATE FUNCTION pkg_pl_complex_payment.move_sale_line_ar(iauction_id integer, isale_line_id integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    moved integer;
BEGIN
    WITH picked AS (
        SELECT C.id, C.inventory_id, C.charge_name, C.amount, C.closed_id, C.closed_sale_line_id, O.company_id,
               I.filing_id, AI.sale_line_id, I.pool_id, VC.id AS vfp_charge_id, I.vfp_id
        FROM pl_auction_inventory AI
        JOIN pl_inventory I ON I.id = AI.inventory_id
        JOIN pl_orgbox O ON O.id = I.filing_id
        JOIN pl_inventory_charges C ON C.inventory_id = I.id
        JOIN LATERAL (SELECT V.id FROM pl_vfp_charge V
                      WHERE V.vfp_id = I.vfp_id AND V.chargename = C.charge_name AND nvl(V.ar_charge, 0) = 2
                      ORDER BY V.id LIMIT 1) VC ON true
        WHERE AI.auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR AI.sale_line_id = isale_line_id)
    ), gone AS (
        DELETE FROM pl_inventory_charges C USING picked P WHERE C.id = P.id RETURNING C.id
    )
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, auction_id, sale_line_id, charge_name, amount,
                                    vfp_id, vfp_charge_id, pool_id, vendor_or_buyer, moved_from_inventory,
                                    moved_inventory_charge_id, closed_id, moved_closed_sale_line_id, was_automatic)
    SELECT P.company_id, P.filing_id, P.inventory_id, iauction_id, P.sale_line_id, P.charge_name, P.amount, P.vfp_id,
           P.vfp_charge_id, P.pool_id, 'VENDOR', sysdate(), P.id, P.closed_id, P.closed_sale_line_id, 1
    FROM picked P JOIN gone G ON G.id = P.id;
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved;
END
$$;

-- Closes the sale line (0: every sale line of the auction): the closing triggers write its
-- performance charges; with imovechargesflag 1 the Car-A/R charges then move to A/R.
CREATE FUNCTION pkg_pl_complex_payment.pl_close_sale_line(iauction_id integer, isale_line_id integer,
                                                         imovechargesflag integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(
        iauction_id, isale_line_id,
        CASE WHEN imovechargesflag = 1 THEN 'actCloseSaleLineAR' ELSE 'actCloseSaleLine' END,
        CASE WHEN imovechargesflag = 1 THEN 'actCloseSaleLinesAR' ELSE 'actCloseSaleLines' END);
    UPDATE pl_auction_sale_line SET closed_date = sysdate()
    WHERE auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR sale_line_id = isale_line_id) AND closed_date IS NULL;
    IF imovechargesflag = 1 THEN
        PERFORM pkg_pl_complex_payment.move_sale_line_ar(iauction_id, isale_line_id);
    END IF;
END
$$;

CREATE FUNCTION pkg_pl_complex_payment.pl_close_sale_line_ar(iauction_id integer, isale_line_id integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(iauction_id, isale_line_id, 'actCloseAR', 'actCloseARs');
    PERFORM pkg_pl_complex_payment.move_sale_line_ar(iauction_id, isale_line_id);
END
$$;

-- Undoes the closing of the sale line (0: all of the auction's): the charges moved to A/R come
-- back to their vehicles as they were (unless a receipt took them), then the reopening
-- triggers take the performance charges back.
CREATE FUNCTION pkg_pl_complex_payment.pl_open_sale_line(iauction_id integer, isale_line_id integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(iauction_id, isale_line_id, 'actOpenSaleLine', 'actOpenSaleLines');
    WITH back AS (
        DELETE FROM pl_company_charges CC
        WHERE CC.auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR CC.sale_line_id = isale_line_id)
          AND CC.moved_inventory_charge_id IS NOT NULL AND CC.receipt_id IS NULL
        RETURNING CC.*
    )
    INSERT INTO pl_inventory_charges (id, inventory_id, charge_type_id, charge_name, amount, closed_id, closed_sale_line_id)
    SELECT B.moved_inventory_charge_id, B.inventory_id, 6, B.charge_name, B.amount, B.closed_id, B.moved_closed_sale_line_id
    FROM back B;
    UPDATE pl_auction_sale_line SET closed_date = NULL
    WHERE auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR sale_line_id = isale_line_id) AND closed_date IS NOT NULL;
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.check_sale_line_action(integer, integer, text, text),
    pkg_pl_complex_payment.move_sale_line_ar(integer, integer),
    pkg_pl_complex_payment.pl_close_sale_line(integer, integer, integer),
    pkg_pl_complex_payment.pl_close_sale_line_ar(integer, integer),
    pkg_pl_complex_payment.pl_open_sale_line(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.check_sale_line_action(integer, integer, text, text),
    pkg_pl_complex_payment.move_sale_line_ar(integer, integer),
    pkg_pl_complex_payment.pl_close_sale_line(integer, integer, integer),
    pkg_pl_complex_payment.pl_close_sale_line_ar(integer, integer),
    pkg_pl_complex_payment.pl_open_sale_line(integer, integer) TO zelto_user, zelto_admin;
