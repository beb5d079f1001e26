-- after: 0002_users_and_roles
-- Registers an internet bidder for an auction of the session's pool; SRESULT is the buyer
-- number (paddle) the bidder bids under, empty when the bidder or the auction is not the pool's.
CREATE OR REPLACE FUNCTION quendrix.pl_bc_register_bidder(iauctionid bigint, ibidderid bigint, OUT sresult character varying)
 RETURNS character varying
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$ SELECT pl_auction_register_bidder(iauctionid, ibidderid, 1) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_bc_register_bidder(iauctionid bigint, ibidderid bigint, OUT sresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bc_register_bidder(iauctionid bigint, ibidderid bigint, OUT sresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bc_register_bidder(iauctionid bigint, ibidderid bigint, OUT sresult character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_bc_register_bidder(iauctionid bigint, ibidderid bigint, OUT sresult character varying) TO zelto_user;
