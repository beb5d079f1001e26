-- Bid servers behind a balancer offer their clients to come back to a server directly, and all
-- the followers of one lane to the same server, whichever server they logged in on. For that
-- each server tells the others the address it takes clients at, on the same channel as its
-- bidder counts: "<server> direct <host>:<port>". The function still sends nothing else.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.tell_bidders: its current text is db/routines/pkg_pl_bidding/tell_bidders.sql
