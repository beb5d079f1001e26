-- The whole-car bidding console: a vehicle's options as one text for the console's list, and
-- the clerk's Sold and IF of the vehicle on the block as one call, so that the auction row, the
-- vehicle's sale and the buyer fee land together before any message or print goes out.
-- Both run with the caller's rights: the row policies keep them to the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The options ticked on a vehicle, in a fixed order, separated by ", "; empty when none.
CREATE FUNCTION get_vehicle_options(iinventoryid integer) RETURNS varchar
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT coalesce(string_agg(o.caption, ', ' ORDER BY o.pos), '')
    FROM pl_inventory i
    CROSS JOIN LATERAL (VALUES
        (1, 'A/C', nvl(i.option_air_conditioner, 0)), (2, 'Dual A/C', nvl(i.option_dual_ac, 0)),
        (3, 'P/S', nvl(i.option_power_steering, 0)), (4, 'P/B', greatest(nvl(i.option_power_brakes, 0), nvl(i.option_power_breaks, 0))),
        (5, 'P/W', nvl(i.option_power_windows, 0)), (6, 'P/L', nvl(i.option_power_locks, 0)),
        (7, 'P/Seats', nvl(i.option_power_seats, 0)), (8, 'Tilt', nvl(i.option_tilt, 0)), (9, 'Cruise', nvl(i.option_cruise, 0)),
        (10, 'Airbags', nvl(i.option_airbags, 0)), (11, 'Radio', nvl(i.option_radio, 0)), (12, 'Cassette', nvl(i.option_cassette, 0)),
        (13, 'CD', nvl(i.option_cd, 0)), (14, 'CD Changer', nvl(i.option_cd_changer, 0)), (15, 'DVD', nvl(i.option_dvd_player, 0)),
        (16, 'Moonroof', nvl(i.option_moonroof, 0)), (17, 'Sunroof', nvl(i.option_sunroof, 0)), (18, 'Power Roof', nvl(i.option_power_roof, 0)),
        (19, 'T-Top', nvl(i.option_t_top, 0)), (20, 'Convertible', nvl(i.option_convertible, 0)), (21, '4x4', nvl(i.option_4x4, 0)),
        (22, 'Leather', nvl(i.option_leather_seats, 0)), (23, 'Cloth', nvl(i.option_cloth_seats, 0)), (24, 'Vinyl', nvl(i.option_vinyl_seats, 0)),
        (25, 'Bucket Seats', nvl(i.option_bucket_seats, 0)), (26, 'Bench Seats', nvl(i.option_bench_seats, 0)),
        (27, 'Captain Chairs', nvl(i.option_captain_chairs, 0)), (28, 'Roof Rack', nvl(i.option_roof_rack, 0)),
        (29, 'Rear Defogger', nvl(i.option_rear_defogger, 0)), (30, 'OnStar', nvl(i.option_on_star, 0))
    ) AS o (pos, caption, ticked)
    WHERE i.id = iinventoryid AND o.ticked <> 0
$$;
REVOKE ALL ON FUNCTION get_vehicle_options(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION get_vehicle_options(integer) TO zelto_user, zelto_admin;

-- Sold (iifsale 0) or IF (iifsale 1) of a vehicle of the session's auction at namount to the
-- buyer ibuyerid, registered for the auction under the number ibadge. The buyer fee is the
-- auction's; a sale to one of the buyer domain's placeholder bidders carries the sale-event mark.
-- Refused, with nothing written: no right to the console's action, a vehicle not in that sale
-- line of a reachable auction, a vehicle sold already, a buyer not registered for the auction,
-- an amount that is not above 0. SMESSAGE is the audience's message ("Buyer: ... WillCall: ...").
CREATE FUNCTION pl_vb_whole_car_settle(iauctionid integer, isalelineid integer, iinventoryid integer,
                                       ibuyerid integer, ibadge integer, namount numeric, iifsale integer,
                                       OUT nfee numeric, OUT smessage varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    if_sale boolean := nvl(iifsale, 0) <> 0;
    sold_on date;
    buyer_city varchar;
    buyer_state varchar;
    show_city integer;
    placeholder integer;
    written integer;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN if_sale THEN 'actIF' ELSE 'actSale' END) THEN
        RAISE EXCEPTION 'You have no right to settle vehicles of the auction.';
    END IF;
    IF namount IS NULL OR namount <= 0 THEN
        RAISE EXCEPTION 'The sale amount must be above 0.';
    END IF;
    -- The row policies hide another pool's auctions: such a vehicle is simply not found.
    SELECT i.sale_date INTO sold_on
    FROM pl_auction_inventory ai
    JOIN pl_auction a ON a.id = ai.auction_id
    JOIN pl_inventory i ON i.id = ai.inventory_id
    WHERE ai.auction_id = iauctionid AND ai.sale_line_id = isalelineid AND ai.inventory_id = iinventoryid
      AND a.pool_id = session_pool_id()
    FOR UPDATE OF ai;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    IF sold_on IS NOT NULL THEN
        RAISE EXCEPTION 'This Vehicle Has Already Been SOLD On %!!!', to_char(sold_on, 'MM/DD/YYYY');
    END IF;
    SELECT coalesce(b.city, ''), coalesce(b.state, '') INTO buyer_city, buyer_state
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibuyerid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Buyer #% is not registered for this auction!', ibadge;
    END IF;
    nfee := usp_pl_calculate_buyer_fee(iauctionid, isalelineid, iinventoryid, ibuyerid, namount);
    SELECT nvl(p.bc_show_city, 0),
           CASE WHEN ibuyerid IN (nvl(d.foreign_bidder_id, -1), nvl(d.foreign_bidder_id_ruvo, -1)) THEN 1 ELSE 0 END
    INTO show_city, placeholder
    FROM pl_pool p LEFT JOIN pl_domain d ON d.id = p.buyer_domain_id
    WHERE p.id = session_pool_id();
    IF if_sale THEN
        UPDATE pl_auction_inventory ai
        SET buyer_id = ibuyerid, buyer_auction_id = ibadge, bid_amount = namount, buyer_fee = nfee,
            willcall = 'Yes', is_sold = NULL
        WHERE ai.inventory_id = iinventoryid AND ai.auction_id = iauctionid;
    ELSE
        -- A sale carries its amount like every other sale, so the vehicle gets it too.
        UPDATE pl_auction_inventory ai
        SET buyer_id = ibuyerid, buyer_auction_id = ibadge, bid_amount = namount, buyer_fee = nfee,
            willcall = 'No', willcall_choice = NULL, is_sold = 1, sale_amount = namount,
            quendrix_sale_event = nvl(placeholder, 0)
        WHERE ai.inventory_id = iinventoryid AND ai.auction_id = iauctionid;
    END IF;
    GET DIAGNOSTICS written = ROW_COUNT;
    IF written <> 1 THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    smessage := CASE WHEN nvl(show_city, 0) > 0 THEN format('Buyer: %s, %s.', buyer_city, buyer_state)
                     ELSE format('Buyer: %s.', buyer_state) END
                || CASE WHEN if_sale THEN ' WillCall: Yes.' ELSE ' WillCall: No.' END;
END
$$;
REVOKE ALL ON FUNCTION pl_vb_whole_car_settle(integer, integer, integer, integer, integer, numeric, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_vb_whole_car_settle(integer, integer, integer, integer, integer, numeric, integer)
    TO zelto_user, zelto_admin;
