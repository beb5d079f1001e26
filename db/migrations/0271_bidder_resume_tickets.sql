-- An internet bidder who logged in with his password gets a ticket from the bid server, with which
-- he logs in again (on any bid server of the auction) without the slow password check: when a
-- whole sale's bidders lose their connections at once, two thousand password checks would hold
-- them all out for many seconds. A ticket is random, kept only as its hash with the bidder and an
-- expiry of twelve hours, and counts only for a login that is still an active, approved bidder's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE bc_bidder_ticket (
    ticket_hash bytea PRIMARY KEY,
    bidder_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    expires timestamptz NOT NULL
);
CREATE INDEX bc_bidder_ticket_expires_ix ON bc_bidder_ticket (expires);
COMMENT ON TABLE bc_bidder_ticket IS 'owner: server';
REVOKE ALL ON bc_bidder_ticket FROM PUBLIC, zelto_user, zelto_admin;
-- Routine pkg_pl_bidding.issue_bidder_ticket: its current text is db/routines/pkg_pl_bidding/issue_bidder_ticket.sql
-- Routine pkg_pl_bidding.bidder_ticket_login: its current text is db/routines/pkg_pl_bidding/bidder_ticket_login.sql
