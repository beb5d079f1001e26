-- Live bidding: the state of each sale line in virtual bidding (vehicle on the block, status, the
-- auctioneer who holds it), the bidding events the bid server fans out, the internet bidders'
-- logins to the bid server and the tickets that let consoles of a session in, and the bidding
-- procedures. Every procedure takes its caller from the session (or, for internet bidders, from
-- the bid server, which alone may call the bidder's routines), writes its rows, one event and a
-- notification in one transaction, so the bid server keeps nothing it cannot rebuild.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_auction_sale_line
    ALTER COLUMN sale_line_label TYPE varchar(128),
    ADD COLUMN closed_date timestamp,
    ADD COLUMN virbid_inventory_id integer NOT NULL DEFAULT 0,
    -- The auctioneer's session that opened the sale line (status 9) and alone may drive it:
    -- its user and its database backend (pid and start), so that a second console of the same
    -- user does not count as the holder.
    ADD COLUMN lease_user_id integer,
    ADD COLUMN lease_pid integer,
    ADD COLUMN lease_backend_start timestamptz,
    ADD COLUMN lease_date timestamp,
    -- The five lights of a whole-car lane: green, yellow, red, blue, white; '1' is on.
    ADD COLUMN lights varchar(5) NOT NULL DEFAULT '00000';

-- The sale lines in bidding change only through the bidding procedures.
REVOKE UPDATE ON pl_auction_sale_line FROM zelto_user, zelto_admin;
GRANT UPDATE (sale_line_label, closed_date) ON pl_auction_sale_line TO zelto_user, zelto_admin;

-- The last event number of each auction. Numbers are taken under this row's lock, so within an
-- auction they commit in their order and a reader that has seen n may ask for everything after n.
CREATE TABLE pl_vb_event_seq (
    auction_id integer PRIMARY KEY REFERENCES pl_auction (id) ON DELETE CASCADE,
    last_seq bigint NOT NULL DEFAULT 0
);
COMMENT ON TABLE pl_vb_event_seq IS 'owner: pool';
SELECT public.restrict_to_pool('pl_vb_event_seq', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON pl_vb_event_seq FROM zelto_user, zelto_admin;

-- One bidding event (list 2210 without the server's own EventSeq and UserCount): the values by
-- parameter name.
CREATE TABLE pl_vb_event (
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    event_seq bigint NOT NULL,
    sale_line_id integer,
    msg_name varchar(32) NOT NULL,
    params jsonb NOT NULL,
    created timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (auction_id, event_seq)
);
COMMENT ON TABLE pl_vb_event IS 'owner: pool';
SELECT public.restrict_to_pool('pl_vb_event', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON pl_vb_event FROM zelto_user, zelto_admin;

-- Internet bidders' logins to the bid server: a bidder (orgbox of type 6) under a login name,
-- with the salted hash of the password and whether the pool approved the bidder for virtual
-- bidding. Only the server reads it.
CREATE SEQUENCE seq_bc_vb_login;
CREATE TABLE bc_vb_login (
    id integer PRIMARY KEY DEFAULT nextval('seq_bc_vb_login'),
    bidder_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    login_name varchar(64) NOT NULL,
    password_hash varchar(256) NOT NULL,
    vb_approved integer NOT NULL DEFAULT 0,
    created timestamp NOT NULL DEFAULT sysdate()
);
CREATE UNIQUE INDEX bc_vb_login_name_ix ON bc_vb_login (lower(login_name));
COMMENT ON TABLE bc_vb_login IS 'owner: server';
REVOKE ALL ON bc_vb_login FROM PUBLIC, zelto_user, zelto_admin;
REVOKE ALL ON SEQUENCE seq_bc_vb_login FROM PUBLIC, zelto_user, zelto_admin;

-- Tickets the application server's sessions take for their consoles' bid-server connection: a
-- random text, kept only as its hash with the user, the pool and an expiry.
CREATE TABLE bc_ticket (
    ticket_hash bytea PRIMARY KEY,
    user_id integer NOT NULL,
    user_name varchar(50) NOT NULL,
    pool_id integer NOT NULL,
    pool_code varchar(20) NOT NULL,
    expires timestamptz NOT NULL
);
CREATE INDEX bc_ticket_expires_ix ON bc_ticket (expires);
COMMENT ON TABLE bc_ticket IS 'owner: server';
REVOKE ALL ON bc_ticket FROM PUBLIC, zelto_user, zelto_admin;

-- Who of the internet bidders followed an auction on the bid server: per bidder and alias the
-- number of logins and the last login and logout.
CREATE SEQUENCE seq_bc_auction_login;
CREATE TABLE bc_auction_login (
    id integer PRIMARY KEY DEFAULT nextval('seq_bc_auction_login'),
    auction_id integer NOT NULL REFERENCES pl_auction (id) ON DELETE CASCADE,
    user_id integer NOT NULL REFERENCES pl_orgbox (id),
    alias_id integer NOT NULL DEFAULT 1,
    username varchar(64),
    connect_attempts integer NOT NULL DEFAULT 0,
    connectdate timestamp,
    disconnectdate timestamp,
    UNIQUE (auction_id, user_id, alias_id)
);
COMMENT ON TABLE bc_auction_login IS 'owner: pool';
SELECT public.restrict_to_pool('bc_auction_login', 'EXISTS (SELECT 1 FROM quendrix.pl_auction a WHERE a.id = auction_id)');
REVOKE INSERT, UPDATE, DELETE ON bc_auction_login FROM zelto_user, zelto_admin;

CREATE VIEW v_bc_auction_login WITH (security_invoker = true) AS
SELECT L.auction_id, L.user_id, L.alias_id, L.username, L.connect_attempts, L.connectdate, L.disconnectdate
FROM bc_auction_login L;

-- The run number follows the position: prefix and the position in three digits. Positions
-- outside 1..999 (a renumbering in progress) and rows without a position keep what they hold.
CREATE FUNCTION pl_auction_inventory_run_number() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    IF NEW.seq_order BETWEEN 1 AND 999 AND NEW.sale_line_id IS NOT NULL THEN
        SELECT sl.sale_line_prefix || lpad(NEW.seq_order::text, 3, '0') INTO NEW.run_number
        FROM pl_sale_line sl WHERE sl.id = NEW.sale_line_id;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_auction_inventory_run_number
    BEFORE INSERT OR UPDATE OF seq_order, sale_line_id ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_run_number();

CREATE SCHEMA IF NOT EXISTS pkg_pl_bidding;
GRANT USAGE ON SCHEMA pkg_pl_bidding TO zelto_user, zelto_admin, zelto_auth;

-- Writes one event of the auction under the next number and tells the bid server. Internal:
-- only the bidding procedures call it.
CREATE FUNCTION pkg_pl_bidding.write_event(iauction integer, isale_line integer, imsg varchar, iparams jsonb)
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    seq bigint;
BEGIN
    INSERT INTO pl_vb_event_seq AS s (auction_id, last_seq) VALUES (iauction, 1)
    ON CONFLICT (auction_id) DO UPDATE SET last_seq = s.last_seq + 1
    RETURNING last_seq INTO seq;
    INSERT INTO pl_vb_event (auction_id, event_seq, sale_line_id, msg_name, params)
    VALUES (iauction, seq, isale_line, imsg,
            jsonb_strip_nulls(iparams || jsonb_build_object('MsgName', imsg, 'auction_id', iauction,
                                                              'sale_line_id', isale_line)));
    PERFORM pg_notify('zelto_vb', iauction::text);
    RETURN seq;
END
$$;

-- The three next bid amounts above amt: amt plus the increments of the pool's step that covers
-- amt, or, with a split increment k switched on for the vehicle, amt plus k, 2k and 3k. Steps
-- without a second or third increment take two and three times the first; no step at all: 1.
CREATE FUNCTION pkg_pl_bidding.next_bids(ipool integer, iamt numeric, isplit integer,
                                         OUT bid1 numeric, OUT bid2 numeric, OUT bid3 numeric)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    i1 numeric;
    i2 numeric;
    i3 numeric;
    amt numeric := greatest(coalesce(iamt, 0), 0);
BEGIN
    IF coalesce(isplit, 0) > 0 THEN
        i1 := isplit; i2 := 2 * isplit; i3 := 3 * isplit;
    ELSE
        SELECT coalesce(v.inc1, v.increment), v.inc2, v.inc3 INTO i1, i2, i3
        FROM pl_virbid_increment v
        WHERE v.pool_id = ipool AND v.min_amount <= amt AND (v.max_amount IS NULL OR amt <= v.max_amount)
        ORDER BY v.min_amount DESC
        LIMIT 1;
        i1 := coalesce(nullif(i1, 0), 1);
        i2 := coalesce(nullif(i2, 0), 2 * i1);
        i3 := coalesce(nullif(i3, 0), 3 * i1);
    END IF;
    bid1 := amt + i1; bid2 := amt + i2; bid3 := amt + i3;
END
$$;

-- The bidding state of one vehicle of an auction as events carry it.
CREATE FUNCTION pkg_pl_bidding.bid_state(iauction integer, iinventory integer) RETURNS jsonb
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT jsonb_build_object('inventory_id', ai.inventory_id,
                              'amt', trunc(coalesce(ai.bidcurbid, 0))::bigint,
                              'bidderid', ai.biduserid,
                              'bid1', trunc(nb.bid1)::bigint, 'bid2', trunc(nb.bid2)::bigint,
                              'bid3', trunc(nb.bid3)::bigint)
    FROM pl_auction_inventory ai
    JOIN pl_auction a ON a.id = ai.auction_id
    CROSS JOIN LATERAL pkg_pl_bidding.next_bids(a.pool_id, ai.bidcurbid, ai.bidinc) nb
    WHERE ai.auction_id = iauction AND ai.inventory_id = iinventory
$$;

-- The sale line of an auction, locked, when the session's pool owns the auction; raises else.
CREATE FUNCTION pkg_pl_bidding.lock_sale_line(iauction integer, isale_line integer) RETURNS pl_auction_sale_line
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line;
BEGIN
    SELECT asl.* INTO line
    FROM pl_auction_sale_line asl
    JOIN pl_auction a ON a.id = asl.auction_id
    WHERE asl.auction_id = iauction AND asl.sale_line_id = isale_line
      AND a.pool_id = session_pool_id()
    FOR UPDATE OF asl;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The sale line % of auction % is not one of your pool''s', isale_line, iauction;
    END IF;
    RETURN line;
END
$$;

CREATE FUNCTION pkg_pl_bidding.holds_lease(line pl_auction_sale_line) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT line.lease_pid = pg_backend_pid()
       AND line.lease_backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
$$;

-- Every status change of a sale line in virtual bidding (codes: 0 closed, 9 open without a
-- vehicle, 1 vehicle on the block, 2 bidding open, 8 gone, 3 sold, 4 not sold). Status 9 takes
-- the sale line for the calling session, also from another auctioneer (who is refused from then
-- on); every other status only comes from that session. The vehicle must be in the sale line.
CREATE FUNCTION pkg_pl_bidding.setsalelinestatus(nauctionid integer, nslid integer, ninventoryid integer,
                                                 nstatus integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
    vehicle integer := coalesce(ninventoryid, 0);
    allowed integer[];
    msg varchar;
    state jsonb := '{}';
BEGIN
    IF nstatus NOT IN (0, 1, 2, 3, 4, 8, 9) THEN
        RAISE EXCEPTION 'Unknown virtual bidding status %', nstatus;
    END IF;
    IF nstatus <> 9 AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line';
    END IF;
    allowed := CASE nstatus
        WHEN 1 THEN ARRAY[9, 1, 3, 4, 8]
        WHEN 2 THEN ARRAY[1, 2, 8]
        WHEN 8 THEN ARRAY[2, 8]
        WHEN 3 THEN ARRAY[2, 8]
        WHEN 4 THEN ARRAY[1, 2, 3, 8]
        ELSE NULL END;
    IF allowed IS NOT NULL AND NOT line.virbid_status = ANY (allowed) THEN
        RAISE EXCEPTION 'The sale line cannot go from status % to %', line.virbid_status, nstatus;
    END IF;
    IF nstatus IN (9, 0) THEN
        vehicle := 0;
    ELSIF nstatus = 1 THEN
        PERFORM 1 FROM pl_auction_inventory ai
        WHERE ai.auction_id = nauctionid AND ai.sale_line_id = nslid AND ai.inventory_id = vehicle;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Vehicle % is not in this sale line', vehicle;
        END IF;
    ELSIF vehicle = 0 OR vehicle <> line.virbid_inventory_id THEN
        RAISE EXCEPTION 'Vehicle % is not on the block', vehicle;
    END IF;

    UPDATE pl_auction_sale_line asl
    SET virbid_status = nstatus, virbid_inventory_id = vehicle,
        lease_user_id = CASE nstatus WHEN 9 THEN session_user_id() WHEN 0 THEN NULL ELSE asl.lease_user_id END,
        lease_pid = CASE nstatus WHEN 9 THEN pg_backend_pid() WHEN 0 THEN NULL ELSE asl.lease_pid END,
        lease_backend_start = CASE nstatus
            WHEN 9 THEN (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
            WHEN 0 THEN NULL ELSE asl.lease_backend_start END,
        lease_date = CASE nstatus WHEN 9 THEN sysdate() WHEN 0 THEN NULL ELSE asl.lease_date END
    WHERE asl.auction_id = nauctionid AND asl.sale_line_id = nslid;
    IF nstatus = 9 AND line.lease_pid IS NOT NULL AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        INSERT INTO pl_exception_event (event_type, object_id, new_value, report_name, user_id, pool_id)
        VALUES ('VB_REACTIVATE', nauctionid, nslid, left('taken from user ' || line.lease_user_id, 50),
                session_user_id(), session_pool_id());
    END IF;

    msg := CASE nstatus WHEN 9 THEN 'SALE_LINE_OPEN' WHEN 0 THEN 'SALE_LINE_CLOSED' WHEN 1 THEN 'PENDING_CAR'
                        WHEN 8 THEN 'SALE_LINE_PAUSED' WHEN 4 THEN 'NO_SALE' WHEN 2 THEN 'BIDDING_OPEN'
                        ELSE 'SOLD' END;
    IF vehicle <> 0 THEN
        state := coalesce(pkg_pl_bidding.bid_state(nauctionid, vehicle), '{}');
    END IF;
    PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, msg,
        state || jsonb_build_object('status', nstatus, 'inventory_id', vehicle));
END
$$;

-- Switches the split increment of the vehicle on the block on (10, 25 or 50) or off (0).
CREATE FUNCTION pkg_pl_bidding.setbidinc(nauctionid integer, nslid integer, ninventoryid integer, nbidinc integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF coalesce(nbidinc, 0) NOT IN (0, 10, 25, 50) THEN
        RAISE EXCEPTION 'A split increment is 10, 25 or 50 (0 switches it off), not %', nbidinc;
    END IF;
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line';
    END IF;
    UPDATE pl_auction_inventory ai SET bidinc = nullif(nbidinc, 0)
    WHERE ai.auction_id = nauctionid AND ai.sale_line_id = nslid AND ai.inventory_id = ninventoryid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not in this sale line', ninventoryid;
    END IF;
    PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, 'BIDINC',
        pkg_pl_bidding.bid_state(nauctionid, ninventoryid)
        || jsonb_build_object('status', line.virbid_status));
END
$$;

-- The audience text of a message: printable characters only, at most 200 of them.
CREATE FUNCTION pkg_pl_bidding.plain_text(itext text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT left(btrim(regexp_replace(coalesce(itext, ''), '[[:cntrl:]]+', ' ', 'g')), 200) $$;

-- SMSG "MSG" with STEXT "Text=<message>": a message to the audience; SMSG "PRN" with STEXT
-- "Defer=1" or "Defer=0": the printing mode. Anything else is refused.
CREATE FUNCTION pkg_pl_bidding.sendmessage(nauctionid integer, nslid integer, ninventoryid integer,
                                           smsg varchar, stext varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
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
$$;

-- Turns light 1..5 of the lane on; CLEARLIGHTS sets all five from a text of 0 and 1.
CREATE FUNCTION pkg_pl_bidding.put_lights(iauction integer, isale_line integer, iinventory integer, ilights varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    UPDATE pl_auction_sale_line asl SET lights = ilights
    WHERE asl.auction_id = iauction AND asl.sale_line_id = isale_line;
    PERFORM pkg_pl_bidding.write_event(iauction, isale_line, 'LIGHTS',
        jsonb_build_object('Lights', ilights, 'inventory_id', nullif(coalesce(iinventory, 0), 0)));
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.put_lights(integer, integer, integer, varchar) FROM PUBLIC;

CREATE FUNCTION pkg_pl_bidding.setlight(nauctionid integer, nslid integer, ninventoryid integer, nlightnum integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF nlightnum IS NULL OR nlightnum NOT BETWEEN 1 AND 5 THEN
        RAISE EXCEPTION 'Light % does not exist', nlightnum;
    END IF;
    PERFORM pkg_pl_bidding.put_lights(nauctionid, nslid, ninventoryid,
                                      overlay(rpad(line.lights, 5, '0') PLACING '1' FROM nlightnum FOR 1));
END
$$;

CREATE FUNCTION pkg_pl_bidding.clearlights(nauctionid integer, nslid integer, ninventoryid integer, slights varchar)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
BEGIN
    IF coalesce(slights, '') !~ '^[01]{5}$' THEN
        RAISE EXCEPTION 'Lights are five characters of 0 and 1';
    END IF;
    PERFORM pkg_pl_bidding.put_lights(nauctionid, nslid, ninventoryid, slights);
END
$$;

-- The heart of every bid, for the floor (bidder 1) and for internet bidders. Under the sale
-- line's lock: the vehicle must be on the block with bidding open (status 2). Internet bids and
-- bid types 2 and 3 must reach bid1; a floor bid of type 4 may equal the current bid. A
-- correction ("CORRECTION!") sets the bid to any amount and comes only from the session that
-- holds the sale line. A proxy maximum bids on for its bidder up to that maximum: the higher
-- maximum wins at one increment above the other (capped at its maximum), the earlier at a tie.
-- Every bid goes into the history; one BID event carries the outcome. rretval 1 = taken,
-- 0 = refused with rmsg.
CREATE FUNCTION pkg_pl_bidding.place_bid(icaller_is_holder boolean, ibidder integer, ialias integer,
                                         iauction integer, iinventory integer, iamt numeric, imax numeric,
                                         itype integer, slog varchar,
                                         OUT rwinnerid integer, OUT rwinneraliasid integer, OUT ramt numeric,
                                         OUT rinc numeric, OUT rmsg varchar, OUT rretval integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    ai pl_auction_inventory;
    line pl_auction_sale_line;
    pool integer;
    nb record;
    cur numeric;
    holder integer;
    holder_max numeric;
    new_max numeric := greatest(coalesce(imax, iamt), iamt);
    correction boolean := coalesce(slog, '') = 'CORRECTION!';
    floor_call boolean := ibidder = 1 AND itype = 4;
    own_raise boolean;
    bidder_text varchar;
BEGIN
    rretval := 0;
    SELECT * INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND THEN
        rmsg := 'The vehicle is not in this auction';
        RETURN;
    END IF;
    SELECT asl.* INTO line FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.sale_line_id = ai.sale_line_id
    FOR UPDATE;
    -- The row again, now that no other bid on the sale line can run.
    SELECT * INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND OR line.virbid_inventory_id IS DISTINCT FROM iinventory OR line.virbid_status <> 2 THEN
        rmsg := 'Bidding is not open for this vehicle';
        RETURN;
    END IF;
    IF iamt IS NULL OR iamt < 0 OR iamt > 1000000000 THEN
        rmsg := 'Invalid bid amount';
        RETURN;
    END IF;
    SELECT a.pool_id INTO pool FROM pl_auction a WHERE a.id = iauction;
    cur := coalesce(ai.bidcurbid, 0);
    holder := ai.biduserid;
    holder_max := greatest(coalesce(ai.bidmaxbid, cur), cur);
    SELECT * INTO nb FROM pkg_pl_bidding.next_bids(pool, cur, ai.bidinc);
    rinc := nb.bid1 - cur;
    own_raise := holder IS NOT NULL AND ibidder = holder AND ibidder > 1;

    IF correction THEN
        IF NOT icaller_is_holder THEN
            rmsg := 'Only the auctioneer of the sale line corrects a bid';
            RETURN;
        END IF;
        ramt := iamt; holder := ibidder; holder_max := iamt; ialias := coalesce(ialias, 1);
    ELSIF iamt = 0 THEN
        rmsg := 'Invalid bid amount';
        RETURN;
    ELSIF floor_call THEN
        IF iamt < cur THEN
            rmsg := 'A floor bid must reach the current bid';
            RETURN;
        END IF;
    ELSIF NOT own_raise AND iamt < nb.bid1 THEN
        rmsg := format('The bid must be at least %s', trunc(nb.bid1));
        RETURN;
    END IF;

    IF correction THEN
        NULL;
    ELSIF holder IS NULL THEN
        -- The opening bid.
        holder := ibidder; holder_max := CASE WHEN ibidder = 1 THEN iamt ELSE new_max END; ramt := iamt;
    ELSIF own_raise THEN
        -- The high bidder raises his maximum; he never bids against himself.
        holder_max := greatest(holder_max, new_max);
        ramt := cur;
    ELSIF ibidder = 1 AND holder = 1 THEN
        holder_max := iamt; ramt := iamt;
    ELSIF new_max > holder_max OR (floor_call AND iamt >= holder_max) THEN
        -- The newcomer beats the holder's maximum: an internet bidder one step above it (within
        -- his own maximum), the floor at its amount.
        IF ibidder = 1 THEN
            ramt := iamt;
        ELSE
            SELECT greatest(iamt, least(new_max, n.bid1)) INTO ramt
            FROM pkg_pl_bidding.next_bids(pool, holder_max, ai.bidinc) n;
        END IF;
        holder := ibidder; holder_max := CASE WHEN ibidder = 1 THEN iamt ELSE new_max END;
    ELSE
        -- The holder's maximum answers: one step above the newcomer, within the maximum.
        SELECT least(holder_max, n.bid1) INTO ramt FROM pkg_pl_bidding.next_bids(pool, new_max, ai.bidinc) n;
    END IF;

    INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
    VALUES (iauction, iinventory, iamt, CASE WHEN ibidder > 1 THEN new_max END, ibidder, coalesce(ialias, 1),
            left(nullif(slog, ''), 256));
    UPDATE pl_auction_inventory x
    SET oldbiduserid = x.biduserid, oldbidaliasid = x.bidaliasid, oldbidmaxbid = x.bidmaxbid,
        bidoldbid = left(trunc(x.bidcurbid)::text, 10),
        biduserid = holder,
        bidaliasid = CASE WHEN holder = ibidder THEN coalesce(ialias, 1) ELSE x.bidaliasid END,
        bidcurbid = ramt, bidmaxbid = holder_max, biddatetime = sysdate(), bidwasvirtual = 1
    WHERE x.id = ai.id;

    rwinnerid := holder;
    SELECT x.bidaliasid INTO rwinneraliasid FROM pl_auction_inventory x WHERE x.id = ai.id;
    SELECT * INTO nb FROM pkg_pl_bidding.next_bids(pool, ramt, ai.bidinc);
    rinc := nb.bid1 - ramt;
    IF holder = 1 THEN
        bidder_text := 'Floor';
    ELSIF (SELECT coalesce(p.bc_do_not_show_buyer_num, 0) > 0 FROM pl_pool p WHERE p.id = pool) THEN
        bidder_text := 'Internet';
    ELSE
        SELECT coalesce(c.code, 'Internet') INTO bidder_text
        FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = holder;
        bidder_text := coalesce(bidder_text, 'Internet');
    END IF;
    PERFORM pkg_pl_bidding.write_event(iauction, ai.sale_line_id, 'BID',
        pkg_pl_bidding.bid_state(iauction, iinventory)
        || jsonb_build_object('status', 2, 'text', 'Bid ' || bidder_text));
    rretval := 1;
END
$$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.place_bid(boolean, integer, integer, integer, integer, numeric, numeric,
                                                integer, varchar) FROM PUBLIC;

-- A console's bid. Consoles bid as the floor; the one exception is repeating the high bidder's
-- own maximum (the start at the winning online bid), which is written into the exception log.
CREATE FUNCTION pkg_pl_bidding.pl_placebid(nbidderid integer, naliasid integer, nauctionid integer,
                                           ninventoryid integer, nbidamt double precision, nisbidagent integer,
                                           nisinternal integer, sloginternal varchar, nvbid_type integer,
                                           OUT rwinnerid integer, OUT rwinneraliasid integer, OUT ramt numeric,
                                           OUT rinc numeric, OUT rauctiontype varchar, OUT rmsg varchar,
                                           OUT rextended integer, OUT rtopn_n integer, OUT rretval integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    bidder integer := coalesce(nbidderid, 1);
    r record;
    log_text varchar := sloginternal;
BEGIN
    rextended := 0;
    rtopn_n := 0;
    SELECT x.* INTO ai FROM pl_auction_inventory x
    JOIN pl_auction a ON a.id = x.auction_id AND a.pool_id = session_pool_id()
    WHERE x.auction_id = nauctionid AND x.inventory_id = ninventoryid;
    IF NOT FOUND THEN
        rretval := 0;
        rmsg := 'The vehicle is not in one of your pool''s auctions';
        RETURN;
    END IF;
    SELECT a.type INTO rauctiontype FROM pl_auction a WHERE a.id = nauctionid;
    line := pkg_pl_bidding.lock_sale_line(nauctionid, ai.sale_line_id);
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.id = ai.id;
    IF bidder <> 1 THEN
        IF bidder IS DISTINCT FROM ai.biduserid OR nbidamt IS DISTINCT FROM ai.bidmaxbid::double precision THEN
            rretval := 0;
            rmsg := 'A console bids for the floor only';
            RETURN;
        END IF;
        INSERT INTO pl_exception_event (event_type, object_id, inventory_id, new_value, report_name, user_id, pool_id)
        VALUES ('VB_REPEAT_BID', nauctionid, ninventoryid, nbidamt, left('for bidder ' || bidder, 50),
                session_user_id(), session_pool_id());
        log_text := coalesce(nullif(log_text, ''), 'Repeating the last bid');
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.place_bid(coalesce(pkg_pl_bidding.holds_lease(line), false), bidder,
                                                   CASE WHEN bidder = 1 THEN 1 ELSE naliasid END,
                                                   nauctionid, ninventoryid, nbidamt::numeric, NULL,
                                                   coalesce(nvbid_type, 2), log_text);
    rwinnerid := r.rwinnerid; rwinneraliasid := r.rwinneraliasid; ramt := r.ramt; rinc := r.rinc;
    rmsg := r.rmsg; rretval := r.rretval;
END
$$;

-- An internet bidder's bid, called by the bid server only, with the bidder it logged in; a bid
-- taken answers with the new bid1 as well. The bidder must be an active, approved bidder of the buyer domain of the auction's pool, and the
-- auction today's with virtual bidding allowed.
CREATE FUNCTION pkg_pl_bidding.bidder_place_bid(ibidder integer, iauction integer, iinventory integer,
                                                namt numeric, nmax numeric,
                                                OUT rretval integer, OUT rmsg varchar, OUT ramt numeric,
                                                OUT rwinnerid integer, OUT rbid1 numeric)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    r record;
BEGIN
    IF NOT pkg_pl_bidding.bidder_may_follow(ibidder, iauction) THEN
        rretval := 0;
        rmsg := 'You may not bid in this auction';
        RETURN;
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.place_bid(false, ibidder, 1, iauction, iinventory, namt, nmax, 2, NULL);
    rretval := r.rretval; rmsg := r.rmsg; ramt := r.ramt; rwinnerid := r.rwinnerid; rbid1 := r.ramt + r.rinc;
END
$$;

CREATE FUNCTION pkg_pl_bidding.bidder_may_follow(ibidder integer, iauction integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT EXISTS (
        SELECT 1
        FROM pl_auction a
        JOIN pl_pool p ON p.id = a.pool_id
        JOIN pl_orgbox o ON o.id = ibidder AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = p.buyer_domain_id
        WHERE a.id = iauction AND coalesce(a.allow_vb, 0) = 1 AND trunc(a.the_date) = trunc(sysdate())
          AND EXISTS (SELECT 1 FROM bc_vb_login l WHERE l.bidder_id = o.id AND l.vb_approved = 1))
$$;

-- Registers an internet bidder for an auction of the session's pool; SRESULT is the buyer
-- number (paddle) the bidder bids under, empty when the bidder or the auction is not the pool's.
CREATE FUNCTION pl_bc_register_bidder(iauctionid integer, ibidderid integer, OUT sresult varchar)
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$ SELECT pl_auction_register_bidder(iauctionid, ibidderid, 1) $$;

-- A ticket for the session's consoles on the bid server, valid for twelve hours.
CREATE FUNCTION pkg_pl_bidding.issue_ticket(OUT sticket varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    IF me.user_id IS NULL THEN
        RAISE EXCEPTION 'No session';
    END IF;
    DELETE FROM bc_ticket WHERE expires < now();
    sticket := encode(public.gen_random_bytes(24), 'hex');
    INSERT INTO bc_ticket (ticket_hash, user_id, user_name, pool_id, pool_code, expires)
    VALUES (public.digest(sticket, 'sha256'), me.user_id, me.user_name, me.pool_id, upper(me.pool_code),
            now() + interval '12 hours');
END
$$;

-- The bid server's checks. A console logs in as DOMAIN\user with a ticket of that user and pool.
CREATE FUNCTION pkg_pl_bidding.check_ticket(idomain varchar, iuser varchar, iticket varchar,
                                            OUT user_id integer, OUT pool_id integer)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT t.user_id, t.pool_id FROM bc_ticket t
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
      AND t.pool_code = upper(btrim(idomain)) AND lower(t.user_name) = lower(btrim(iuser))
$$;

-- A bidder's login: the bidder and the password hash to check, for active approved bidders only.
CREATE FUNCTION pkg_pl_bidding.bidder_login(ilogin varchar, OUT bidder_id integer, OUT password_hash varchar)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT l.bidder_id, l.password_hash
    FROM bc_vb_login l
    JOIN pl_orgbox o ON o.id = l.bidder_id AND o.type = 6 AND o.active = 1
    JOIN pl_company c ON c.id = o.company_id AND c.active = 1
    WHERE lower(l.login_name) = lower(btrim(ilogin)) AND l.vb_approved = 1
$$;

CREATE FUNCTION pkg_pl_bidding.console_may_follow(ipool integer, iauction integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$ SELECT EXISTS (SELECT 1 FROM pl_auction a WHERE a.id = iauction AND a.pool_id = ipool) $$;

-- A bidder starts (iconnected true) or stops following an auction.
CREATE FUNCTION pkg_pl_bidding.note_bidder_login(iauction integer, ibidder integer, iusername varchar,
                                                 iconnected boolean)
RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    INSERT INTO bc_auction_login AS l (auction_id, user_id, alias_id, username, connect_attempts, connectdate,
                                       disconnectdate)
    VALUES (iauction, ibidder, 1, left(iusername, 64), CASE WHEN iconnected THEN 1 ELSE 0 END,
            CASE WHEN iconnected THEN sysdate() END, CASE WHEN NOT iconnected THEN sysdate() END)
    ON CONFLICT (auction_id, user_id, alias_id) DO UPDATE
    SET connect_attempts = l.connect_attempts + CASE WHEN iconnected THEN 1 ELSE 0 END,
        connectdate = CASE WHEN iconnected THEN sysdate() ELSE l.connectdate END,
        disconnectdate = CASE WHEN iconnected THEN l.disconnectdate ELSE sysdate() END
$$;

-- What a client gets when it starts following an auction: one row per sale line in bidding.
CREATE FUNCTION pkg_pl_bidding.snapshot(iauction integer)
RETURNS TABLE (sale_line_id integer, params jsonb)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT asl.sale_line_id,
           jsonb_strip_nulls(coalesce(CASE WHEN asl.virbid_inventory_id <> 0
                                           THEN pkg_pl_bidding.bid_state(asl.auction_id, asl.virbid_inventory_id) END,
                                      '{}')
               || jsonb_build_object('MsgName', 'SNAPSHOT', 'auction_id', asl.auction_id,
                                     'sale_line_id', asl.sale_line_id, 'status', asl.virbid_status,
                                     'inventory_id', asl.virbid_inventory_id, 'Lights', asl.lights))
    FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.virbid_status <> 0
    ORDER BY asl.sale_line_id
$$;

-- The events of an auction after the one a reader has seen, and the auction's last number.
CREATE FUNCTION pkg_pl_bidding.events_since(iauction integer, iseq bigint)
RETURNS TABLE (event_seq bigint, params jsonb)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT e.event_seq, e.params FROM pl_vb_event e
    WHERE e.auction_id = iauction AND e.event_seq > iseq
    ORDER BY e.event_seq
    LIMIT 10000
$$;

CREATE FUNCTION pkg_pl_bidding.last_event(iauction integer) RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$ SELECT coalesce((SELECT s.last_seq FROM pl_vb_event_seq s WHERE s.auction_id = iauction), 0) $$;

-- The bid server's routines are its own; the internal ones nobody calls by name.
REVOKE ALL ON FUNCTION pkg_pl_bidding.write_event(integer, integer, varchar, jsonb),
                       pkg_pl_bidding.bidder_place_bid(integer, integer, integer, numeric, numeric),
                       pkg_pl_bidding.bidder_may_follow(integer, integer),
                       pkg_pl_bidding.check_ticket(varchar, varchar, varchar),
                       pkg_pl_bidding.bidder_login(varchar),
                       pkg_pl_bidding.console_may_follow(integer, integer),
                       pkg_pl_bidding.note_bidder_login(integer, integer, varchar, boolean),
                       pkg_pl_bidding.snapshot(integer),
                       pkg_pl_bidding.events_since(integer, bigint),
                       pkg_pl_bidding.last_event(integer),
                       pkg_pl_bidding.lock_sale_line(integer, integer),
                       pkg_pl_bidding.bid_state(integer, integer),
                       pkg_pl_bidding.next_bids(integer, numeric, integer)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_place_bid(integer, integer, integer, numeric, numeric),
                          pkg_pl_bidding.bidder_may_follow(integer, integer),
                          pkg_pl_bidding.check_ticket(varchar, varchar, varchar),
                          pkg_pl_bidding.bidder_login(varchar),
                          pkg_pl_bidding.console_may_follow(integer, integer),
                          pkg_pl_bidding.note_bidder_login(integer, integer, varchar, boolean),
                          pkg_pl_bidding.snapshot(integer),
                          pkg_pl_bidding.events_since(integer, bigint),
                          pkg_pl_bidding.last_event(integer)
    TO zelto_auth;

-- A change of the vehicles of a sale line in bidding (one placed, removed or moved) asks the
-- consoles to reload it.
CREATE FUNCTION pl_auction_inventory_vb_refresh() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    lines record;
BEGIN
    FOR lines IN
        SELECT DISTINCT asl.auction_id, asl.sale_line_id
        FROM pl_auction_sale_line asl
        WHERE asl.virbid_status <> 0
          AND ((TG_OP <> 'INSERT' AND asl.auction_id = OLD.auction_id AND asl.sale_line_id = OLD.sale_line_id)
            OR (TG_OP <> 'DELETE' AND asl.auction_id = NEW.auction_id AND asl.sale_line_id = NEW.sale_line_id))
    LOOP
        PERFORM pkg_pl_bidding.write_event(lines.auction_id, lines.sale_line_id, 'SALE_LINE',
                                           jsonb_build_object('Refresh', 1));
    END LOOP;
    RETURN NULL;
END
$$;
CREATE TRIGGER pl_auction_inventory_vb_refresh
    AFTER INSERT OR DELETE OR UPDATE OF sale_line_id, seq_order ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_vb_refresh();
