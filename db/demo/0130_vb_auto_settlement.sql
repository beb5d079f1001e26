-- Demo: the auto-auctioneer's waits of the demo pool (10 s after the opening bid, 5 s after each
-- further bid), and the internet bidders who logged in to the bid server for today's sale: two
-- still connected (one of them after an earlier logout), one gone again.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_pool SET auto_vb_timer = 10000, auto_vb_bid_timer = 5000 WHERE code = 'DEMO';

INSERT INTO bc_auction_login (auction_id, user_id, alias_id, username, connect_attempts, connectdate, disconnectdate)
SELECT ab.auction_id, ab.buyer_id, ab.buyer_id, lower(o.name), v.attempts,
       a.the_date - v.login_before, a.the_date - v.logout_before
FROM (VALUES (301, 1, interval '50 minutes', NULL::interval),
             (302, 3, interval '20 minutes', interval '40 minutes'),
             (303, 1, interval '45 minutes', interval '15 minutes')) AS v (paddle, attempts, login_before, logout_before)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle
JOIN pl_orgbox o ON o.id = ab.buyer_id;
