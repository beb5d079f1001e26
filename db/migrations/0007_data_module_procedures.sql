-- The procedures behind the data module's shared datasets: dashboard counts, number generators,
-- buyer fee, bid clearing, bidder and paddle registration, the tow repossession copy, and the
-- exception-event package. OUT parameters carry the names the client reads them by.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Pipeline counts of the vehicles of every pool of a vendor domain. Each open vehicle (not
-- closed, not sold and paid) is in exactly one state, checked in this order:
--   unpaid          sold, the buyer has not paid              stale after stale_sold_but_unpaid days from the sale
--   in transit      dispatched, not picked up                 stale after stale_ready_for_pickup days from dispatch
--   need transport  released, not dispatched, not picked up   stale after stale_ready_for_pickup days from release
--   incomplete      not released yet                          stale after stale_not_released days from entry
--   unawarded       on the lot, ran in an auction now past    stale after stale_ready_for_sale days from that auction
--   awaiting title  on the lot, no final title in             stale after stale_titles days from pickup
--   presale         on the lot, final title in                stale after stale_ready_for_sale days from the title
-- The thresholds are those of the vehicle's pool; a pool without one never counts as stale.
CREATE FUNCTION tn_stats(idomainid integer,
                         OUT rpresale integer, OUT runawarded integer, OUT runpaid integer,
                         OUT rneedtransport integer, OUT rintransit integer,
                         OUT rawaitingtitle integer, OUT rincomplete integer,
                         OUT rpresale_stale integer, OUT runawarded_stale integer,
                         OUT runpaid_stale integer, OUT rneedtransport_stale integer,
                         OUT rintransit_stale integer, OUT rawaitingtitle_stale integer,
                         OUT rincomplete_stale integer)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
WITH states AS (
    SELECT CASE
               WHEN i.sale_date IS NOT NULL AND i.paid_date IS NULL THEN 'unpaid'
               WHEN i.sale_date IS NOT NULL THEN NULL
               WHEN i.pickup_date IS NULL AND i.dispatch_date IS NOT NULL THEN 'intransit'
               WHEN i.pickup_date IS NULL AND i.release_date IS NOT NULL THEN 'needtransport'
               WHEN i.pickup_date IS NULL THEN 'incomplete'
               WHEN a.the_date < trunc(sysdate()) THEN 'unawarded'
               WHEN i.title_state_received_date IS NULL THEN 'awaitingtitle'
               ELSE 'presale'
           END AS state,
           i.*, a.the_date AS auction_date,
           p.stale_sold_but_unpaid, p.stale_ready_for_pickup, p.stale_not_released,
           p.stale_ready_for_sale, p.stale_titles
    FROM pl_inventory i
    JOIN pl_pool p ON p.id = i.pool_id
    LEFT JOIN pl_auction a ON a.id = i.auction_id
    WHERE p.vendor_domain_id = tn_stats.idomainid
      AND i.closed_date IS NULL
),
aged AS (
    SELECT s.state,
           CASE s.state
               WHEN 'unpaid' THEN s.sale_date
               WHEN 'intransit' THEN s.dispatch_date
               WHEN 'needtransport' THEN s.release_date
               WHEN 'incomplete' THEN coalesce(s.created_date, s.call_date)
               WHEN 'unawarded' THEN s.auction_date
               WHEN 'awaitingtitle' THEN s.pickup_date
               WHEN 'presale' THEN s.title_state_received_date
           END AS since,
           CASE s.state
               WHEN 'unpaid' THEN s.stale_sold_but_unpaid
               WHEN 'intransit' THEN s.stale_ready_for_pickup
               WHEN 'needtransport' THEN s.stale_ready_for_pickup
               WHEN 'incomplete' THEN s.stale_not_released
               WHEN 'unawarded' THEN s.stale_ready_for_sale
               WHEN 'awaitingtitle' THEN s.stale_titles
               WHEN 'presale' THEN s.stale_ready_for_sale
           END AS stale_days
    FROM states s
    WHERE s.state IS NOT NULL
),
marked AS (
    SELECT state,
           stale_days IS NOT NULL
               AND since < sysdate()::timestamp - stale_days * interval '1 day' AS stale
    FROM aged
)
SELECT count(*) FILTER (WHERE state = 'presale')::integer,
       count(*) FILTER (WHERE state = 'unawarded')::integer,
       count(*) FILTER (WHERE state = 'unpaid')::integer,
       count(*) FILTER (WHERE state = 'needtransport')::integer,
       count(*) FILTER (WHERE state = 'intransit')::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle')::integer,
       count(*) FILTER (WHERE state = 'incomplete')::integer,
       count(*) FILTER (WHERE state = 'presale' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unawarded' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unpaid' AND stale)::integer,
       count(*) FILTER (WHERE state = 'needtransport' AND stale)::integer,
       count(*) FILTER (WHERE state = 'intransit' AND stale)::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle' AND stale)::integer,
       count(*) FILTER (WHERE state = 'incomplete' AND stale)::integer
FROM marked
$$;

-- Number generators: each call raises the pool's counter by one and hands out the new value.
-- The update locks the pool row, so concurrent callers queue and never get the same number; a
-- caller that rolls back gives its number back.
CREATE FUNCTION pl_get_next_ctrl_num(pool_id integer, OUT result bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    UPDATE pl_pool p SET ctrl_num = p.ctrl_num + 1
    WHERE p.id = pl_get_next_ctrl_num.pool_id
    RETURNING p.ctrl_num INTO result;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Pool % does not exist', pl_get_next_ctrl_num.pool_id;
    END IF;
END
$$;

CREATE FUNCTION pl_get_next_check_num(pool_id integer, OUT result bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    UPDATE pl_pool p SET check_num = p.check_num + 1
    WHERE p.id = pl_get_next_check_num.pool_id
    RETURNING p.check_num INTO result;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Pool % does not exist', pl_get_next_check_num.pool_id;
    END IF;
END
$$;

CREATE FUNCTION pl_get_next_wire_num(pool_id integer, OUT result bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    UPDATE pl_pool p SET wire_num = p.wire_num + 1
    WHERE p.id = pl_get_next_wire_num.pool_id
    RETURNING p.wire_num INTO result;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Pool % does not exist', pl_get_next_wire_num.pool_id;
    END IF;
END
$$;

-- Buyer fee of a sale: the bracket of the sale line's buyer fee schedule that holds the sale
-- amount (the bracket with the highest minimum when two meet at a boundary). Without a sale line
-- id the vehicle's sale line in the auction is used. When no schedule or bracket applies, FEE
-- comes back as it was given (0 when not given). The bidder and the fee plans do not enter yet.
CREATE FUNCTION usp_pl_calculate_buyer_fee(auctionid integer, salelineid integer, inventoryid integer,
                                           bidderid integer, saleamount numeric,
                                           INOUT fee numeric DEFAULT 0)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line integer := nullif(usp_pl_calculate_buyer_fee.salelineid, 0);
    schedule integer;
    bracket_fee numeric;
BEGIN
    IF line IS NULL THEN
        SELECT ai.sale_line_id INTO line
        FROM pl_auction_inventory ai
        WHERE ai.auction_id = usp_pl_calculate_buyer_fee.auctionid
          AND ai.inventory_id = usp_pl_calculate_buyer_fee.inventoryid;
    END IF;
    SELECT sl.buyer_fee_schedule_id INTO schedule FROM pl_sale_line sl WHERE sl.id = line;
    IF schedule IS NULL OR saleamount IS NULL THEN
        RETURN;
    END IF;
    SELECT d.fee INTO bracket_fee
    FROM pl_buyer_fee_schedule_details d
    WHERE d.schedule_id = schedule
      AND d.min_amount <= saleamount
      AND (d.max_amount IS NULL OR saleamount <= d.max_amount)
    ORDER BY d.min_amount DESC
    LIMIT 1;
    IF FOUND THEN
        fee := bracket_fee;
    END IF;
END
$$;

-- Clears the sale result of one vehicle in one auction (bid, buyer, amounts, fees, the
-- conditional-sale answers, the no-sale mark) and, when that auction is the vehicle's current
-- one, the sale the vehicle row carries. The on-line bidding state and payment stay.
CREATE FUNCTION usp_pl_clear_bid(auctionid integer, inventoryid integer)
RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    UPDATE pl_auction_inventory ai
    SET is_sold = NULL, buyer_id = NULL, buyer_auction_id = NULL, bid_amount = NULL,
        sale_amount = NULL, buyer_fee = NULL, draft_fee = NULL, misc_fee = NULL,
        delivery_fee = NULL, internet_fee = NULL, tax_fee = NULL, late_fee = NULL,
        gate_fee = NULL, load_fee = NULL, storage_fee = NULL, renege_fee = NULL, title_fee = NULL,
        willcall = 'No', willcall_choice = NULL, willcall_talked_to = NULL,
        counter_offer_amount = NULL, online_sale = NULL, quendrix_sale_event = NULL,
        entered_date = NULL, no_sale_date = NULL, entered_nosale_date = NULL
    WHERE ai.auction_id = usp_pl_clear_bid.auctionid
      AND ai.inventory_id = usp_pl_clear_bid.inventoryid;

    UPDATE pl_inventory i
    SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, bid_paid = NULL, buyer_fee = NULL
    WHERE i.id = usp_pl_clear_bid.inventoryid
      AND i.auction_id = usp_pl_clear_bid.auctionid;
END
$$;

-- Registers a bidder (an entity of type Bidder of a company in the buyer domain of the auction's
-- pool) for the auction. SRESULT is the bidder's paddle number, or empty when the auction or the
-- bidder is unknown. A new registration takes a paddle number from 101 on, at random within
-- 101..999 when the pool hands out random bidder numbers (use_buyer_num_at_checkout -1); a bidder
-- already registered keeps the paddle. The auction row is locked, so that two registrations at
-- once never take the same number.
CREATE FUNCTION pl_auction_register_bidder(iauctionid integer, ibidderid integer, ionline integer,
                                           OUT sresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    buyer_domain integer;
    numbering integer;
    paddle integer;
BEGIN
    SELECT p.buyer_domain_id, p.use_buyer_num_at_checkout INTO buyer_domain, numbering
    FROM pl_auction a
    JOIN pl_pool p ON p.id = a.pool_id
    WHERE a.id = iauctionid
    FOR UPDATE OF a;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    PERFORM 1
    FROM pl_orgbox o
    JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidderid AND o.type = 6 AND c.domain_id = buyer_domain;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    SELECT ab.paddle_num INTO paddle
    FROM pl_auction_buyers ab
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibidderid;
    IF NOT FOUND THEN
        IF numbering = -1 THEN
            SELECT n INTO paddle
            FROM generate_series(101, 999) AS n
            WHERE NOT EXISTS (SELECT 1 FROM pl_auction_buyers ab
                              WHERE ab.auction_id = iauctionid AND ab.paddle_num = n)
            ORDER BY random()
            LIMIT 1;
        END IF;
        IF paddle IS NULL THEN
            SELECT greatest(coalesce(max(ab.paddle_num), 100) + 1, 101) INTO paddle
            FROM pl_auction_buyers ab
            WHERE ab.auction_id = iauctionid;
        END IF;
        INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
        VALUES (iauctionid, ibidderid, paddle, CASE WHEN coalesce(ionline, 0) <> 0 THEN 1 ELSE 0 END);
    END IF;
    sresult := paddle::varchar;
END
$$;

-- Registers a paddle number typed on the floor: the number is a buyer number (the code of a
-- buyer company in the auction pool's buyer domain), and the company's bidder (its owner first,
-- else its first active bidder) is registered under that paddle. SRESULT is the paddle number,
-- or empty when the auction or the company is unknown, the company has no active bidder, or that
-- bidder is already registered under another paddle. A paddle already registered is accepted.
CREATE FUNCTION pl_auction_register_paddle(iauctionid integer, ipaddlenum integer, ionline integer,
                                           OUT sresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    buyer_domain integer;
    bidder integer;
BEGIN
    IF coalesce(ipaddlenum, 0) <= 0 THEN
        RETURN;
    END IF;
    SELECT p.buyer_domain_id INTO buyer_domain
    FROM pl_auction a
    JOIN pl_pool p ON p.id = a.pool_id
    WHERE a.id = iauctionid
    FOR UPDATE OF a;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_buyers ab
               WHERE ab.auction_id = iauctionid AND ab.paddle_num = ipaddlenum) THEN
        sresult := ipaddlenum::varchar;
        RETURN;
    END IF;

    SELECT o.id INTO bidder
    FROM pl_company c
    JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.active = 1
    WHERE c.domain_id = buyer_domain
      AND trim(c.code) = ipaddlenum::text
    ORDER BY coalesce(o.is_company_owner, 0) DESC, o.id
    LIMIT 1;
    IF bidder IS NULL
       OR EXISTS (SELECT 1 FROM pl_auction_buyers ab
                  WHERE ab.auction_id = iauctionid AND ab.buyer_id = bidder) THEN
        RETURN;
    END IF;
    INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
    VALUES (iauctionid, bidder, ipaddlenum, CASE WHEN coalesce(ionline, 0) <> 0 THEN 1 ELSE 0 END);
    sresult := ipaddlenum::varchar;
END
$$;

-- A repossession brings a vehicle the pool had before back in: a new vehicle row with the next
-- stock number of the pool, carrying the old row's vehicle, yard and vendor data but none of its
-- history (dates, auction, sale). Both outputs are 0 when the vehicle does not exist.
CREATE FUNCTION pl_tow_repossession(iinventoryid integer, OUT oinventoryid integer, OUT octrlnum bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    src pl_inventory%ROWTYPE;
BEGIN
    oinventoryid := 0;
    octrlnum := 0;
    SELECT * INTO src FROM pl_inventory WHERE id = iinventoryid;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT n.result INTO octrlnum FROM pl_get_next_ctrl_num(src.pool_id) AS n;
    INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color,
                              license_plate_num, location_id, filing_id, adjuster_id, not_vehicle)
    VALUES (src.pool_id, octrlnum, src.claim_num, src.vin, src.year, src.make, src.model, src.color,
            src.license_plate_num, src.location_id, src.filing_id, src.adjuster_id, src.not_vehicle)
    RETURNING id INTO oinventoryid;
END
$$;

GRANT EXECUTE ON FUNCTION
    tn_stats(integer),
    pl_get_next_ctrl_num(integer),
    pl_get_next_check_num(integer),
    pl_get_next_wire_num(integer),
    usp_pl_calculate_buyer_fee(integer, integer, integer, integer, numeric, numeric),
    usp_pl_clear_bid(integer, integer),
    pl_auction_register_bidder(integer, integer, integer),
    pl_auction_register_paddle(integer, integer, integer),
    pl_tow_repossession(integer)
TO zelto_user, zelto_admin;

-- The exception-event package. Each LOG_ procedure writes one row naming the event (the
-- procedure's name without LOG_), its ids and texts, the application user and pool of the
-- session (the settings zelto.user_id and zelto.pool_id that the server sets) and the time.
-- They run with the owner's rights: sessions cannot write the log any other way.
CREATE SCHEMA pkg_pl_except_event;
GRANT USAGE ON SCHEMA pkg_pl_except_event TO zelto_user, zelto_admin;

CREATE FUNCTION pkg_pl_except_event.session_number(setting text) RETURNS integer
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN v ~ '^-?[0-9]{1,9}$' THEN v::integer END
    FROM (SELECT trim(current_setting(setting, true)) AS v) s
$$;

CREATE FUNCTION pkg_pl_except_event.write_event(ievent_type varchar, iid numeric,
                                                iinventory_id numeric DEFAULT NULL,
                                                ifee_name varchar DEFAULT NULL,
                                                iold numeric DEFAULT NULL, inew numeric DEFAULT NULL,
                                                sfeerate varchar DEFAULT NULL,
                                                ireport_code varchar DEFAULT NULL,
                                                ireport_name varchar DEFAULT NULL,
                                                ireport_params varchar DEFAULT NULL)
RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO quendrix.pl_exception_event
        (event_type, object_id, inventory_id, fee_name, old_value, new_value, fee_rate,
         report_code, report_name, report_params, user_id, pool_id)
    VALUES (ievent_type, iid, iinventory_id, left(ifee_name, 100), iold, inew, left(sfeerate, 50),
            left(ireport_code, 50), left(ireport_name, 50), left(ireport_params, 50),
            pkg_pl_except_event.session_number('zelto.user_id'),
            pkg_pl_except_event.session_number('zelto.pool_id'))
$$;

CREATE FUNCTION pkg_pl_except_event.log_delete_car(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_CAR', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_delete_check(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_CHECK', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_delete_buyerpayment(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_BUYERPAYMENT', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_change_buyerfees(iid numeric, ifee_name varchar,
                                                         iold numeric, inew numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_except_event.write_event('CHANGE_BUYERFEES', iid, ifee_name => ifee_name,
                                           iold => iold, inew => inew)
$$;

CREATE FUNCTION pkg_pl_except_event.log_report_run(ireport_code varchar, ireport_name varchar,
                                                   ireport_params varchar) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_except_event.write_event('REPORT_RUN', NULL, ireport_code => ireport_code,
                                           ireport_name => ireport_name,
                                           ireport_params => ireport_params)
$$;

CREATE FUNCTION pkg_pl_except_event.log_close_car(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('CLOSE_CAR', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_unclose_car(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('UNCLOSE_CAR', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_moveofflot_car(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('MOVEOFFLOT_CAR', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_download_cardocs(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DOWNLOAD_CARDOCS', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_clear_buyerpayment(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('CLEAR_BUYERPAYMENT', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_removecar_oa_buyerpayment(iid numeric, iinventory_id numeric)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_except_event.write_event('REMOVECAR_OA_BUYERPAYMENT', iid,
                                           iinventory_id => iinventory_id)
$$;

CREATE FUNCTION pkg_pl_except_event.log_removecar_ar_buyerpayment(iid numeric, iinventory_id numeric)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_except_event.write_event('REMOVECAR_AR_BUYERPAYMENT', iid,
                                           iinventory_id => iinventory_id)
$$;

CREATE FUNCTION pkg_pl_except_event.log_delete_ar_charge(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_AR_CHARGE', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_delete_ar_payment(iid numeric) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('DELETE_AR_PAYMENT', iid) $$;

CREATE FUNCTION pkg_pl_except_event.log_rejectfee_buyerpayment(iid numeric, iinventory_id numeric,
                                                               sfeerate varchar) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT pkg_pl_except_event.write_event('REJECTFEE_BUYERPAYMENT', iid,
                                           iinventory_id => iinventory_id, sfeerate => sfeerate)
$$;

-- Only the LOG_ procedures are the package's interface; its helpers stay private.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_pl_except_event FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_pl_except_event TO zelto_user, zelto_admin;
REVOKE EXECUTE ON FUNCTION
    pkg_pl_except_event.session_number(text),
    pkg_pl_except_event.write_event(varchar, numeric, numeric, varchar, numeric, numeric, varchar,
                                    varchar, varchar, varchar)
FROM zelto_user, zelto_admin;
