-- The bidder's own key of each bid (chosen by the bidder's program, unique per bidder), written
-- in the same transaction as the bid and its event, so that a bidder whose bid was on its way
-- when the bid server died can ask how it ended: taken, refused, or never placed. A question
-- about a key no bid holds settles it as never placed, so that a bid still on its way to the
-- database cannot be placed after the bidder was told it was not.
CREATE TABLE vb_bid_key (
    bidder_id integer NOT NULL,
    bid_key varchar(64) NOT NULL,
    auction_id integer,
    inventory_id integer,
    amount numeric(12, 2),
    -- 1 taken, 0 refused by the bidding rules, -1 never placed (asked about before any bid came)
    outcome smallint NOT NULL,
    message varchar(200),
    bid_history_id bigint,
    event_seq bigint,
    made_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (bidder_id, bid_key)
);
COMMENT ON TABLE vb_bid_key IS 'owner: server
Written and read only by the bid server''s functions (pkg_pl_bidding.bidder_place_keyed_bid,
pkg_pl_bidding.bidder_bid_status); no session reads it.';
REVOKE ALL ON vb_bid_key FROM PUBLIC, zelto_user, zelto_admin;
