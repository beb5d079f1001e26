-- The checks every internet bid runs (may the bidder bid in this auction, is his registration
-- approved) and the state written with each bidding event were SQL functions with the owner's
-- rights: such a function is never inlined, and its query was planned again at every call,
-- which cost more than the rest of the check (some 0.4 ms of a bid's 2-3 ms). As PL/pgSQL they
-- keep their plans for the connection; what they answer is unchanged, and the date is still read
-- at each call. CREATE OR REPLACE keeps their grants.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.vb_approved: its current text is db/routines/pkg_pl_bidding/vb_approved.sql
-- Routine pkg_pl_bidding.bidder_may_follow: its current text is db/routines/pkg_pl_bidding/bidder_may_follow.sql
-- Routine pkg_pl_bidding.bid_state: its current text is db/routines/pkg_pl_bidding/bid_state.sql
