-- A web login's name is unique in its domain only. The bid server looked a bidder up by the name
-- alone and refused a name found in several domains: a clerk of another domain who made an
-- approved login of the same name kept the first domain's bidder out of the bid server. The
-- lookup now gives every domain's bidder of that name, and the password (or the ticket) the
-- login shows decides whose it is.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP FUNCTION IF EXISTS pkg_pl_bidding.bidder_login(character varying);
-- Routine pkg_pl_bidding.bidder_login: its current text is db/routines/pkg_pl_bidding/bidder_login.sql
