-- A console's floor bid carries a key of its own (chosen by the console, unique per user), written
-- in the bid's own transaction with its outcome: a console whose answer was lost with its
-- connection sends the bid again under the same key and is told how the first one ended, never
-- taking a second bid.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE vb_console_bid_key (
    user_id integer NOT NULL,
    bid_key varchar(64) NOT NULL,
    -- the procedure's own answer: rretval and rmsg
    outcome integer NOT NULL,
    message varchar(200),
    made_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (user_id, bid_key)
);
COMMENT ON TABLE vb_console_bid_key IS 'owner: server
Written and read only by pkg_pl_bidding.pl_placebid_keyed; pruned with the bidders'' keys
(pkg_pl_bidding.prune_bid_keys); no session reads it.';
REVOKE ALL ON vb_console_bid_key FROM PUBLIC, zelto_user, zelto_admin;
CREATE INDEX vb_console_bid_key_made_at ON vb_console_bid_key (made_at);
-- Routine pkg_pl_bidding.pl_placebid_keyed: its current text is db/routines/pkg_pl_bidding/pl_placebid_keyed.sql
-- Routine pkg_pl_bidding.bidder_refuse_keyed_bid: its current text is db/routines/pkg_pl_bidding/bidder_refuse_keyed_bid.sql
