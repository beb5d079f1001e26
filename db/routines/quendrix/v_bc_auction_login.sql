-- after: 0068_live_bidding
CREATE OR REPLACE VIEW v_bc_auction_login WITH (security_invoker = true) AS
SELECT L.auction_id, L.user_id, L.alias_id, L.username, L.connect_attempts, L.connectdate, L.disconnectdate
FROM bc_auction_login L;
ALTER VIEW quendrix.v_bc_auction_login SET (security_invoker=true);
REVOKE ALL ON quendrix.v_bc_auction_login FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_bc_auction_login TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_bc_auction_login TO zelto_user;
