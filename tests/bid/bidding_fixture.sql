-- Two pools of two buyer domains: pool 91 with today's auction 961 open for virtual bidding,
-- lanes 951 (vehicles 971, 972) and 952, and bidders Ann and Bob of its buyer domain; Olga
-- bids in pool 92's domain. Increments: 25/50/100 below 1,000, then 50/100/250.
SET search_path = quendrix, oracle, pg_catalog, public;
-- The clock of this database: the day the fixture was loaded, from noon on, running at the real
-- pace. Bidders follow only today's auctions and direct bids stop at the auction's time, so a run
-- that crossed midnight on the real clock would find its auctions turned into yesterday's. The
-- owner schema comes before orafce's in every search path, so the bidding routines, the servers'
-- sessions and the tests all read this one; the fixture's dates below are written with it too.
DO $clock$
BEGIN
    EXECUTE format('CREATE FUNCTION quendrix.sysdate() RETURNS timestamp LANGUAGE sql STABLE AS %L',
                   format('SELECT %L::timestamp + (statement_timestamp() - %L::timestamptz)',
                          trunc(oracle.sysdate()) + interval '12 hours', statement_timestamp()));
END
$clock$;
GRANT EXECUTE ON FUNCTION quendrix.sysdate() TO PUBLIC;
INSERT INTO pl_domain (id, name) VALUES (901, 'B1'), (902, 'B2');
INSERT INTO pl_pool (id, code, name, buyer_domain_id) VALUES (91, 'P91', 'Pool 91', 901), (92, 'P92', 'Pool 92', 902);
INSERT INTO pl_company (id, domain_id, code, name, is_buyer) VALUES (9101, 901, '7001', 'Buyer A', 1), (9102, 901, '7002', 'Buyer B', 1), (9201, 902, '8001', 'Other', 1);
INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (9111, 9101, 6, 'Ann'), (9112, 9102, 6, 'Bob'), (9211, 9201, 6, 'Olga');
-- Their web logins, with approved virtual-bidding registrations.
INSERT INTO pl_login_info (id, domain_id, login_name, must_change_password) VALUES (9111, 901, 'ann', 0), (9112, 901, 'bob', 0), (9211, 902, 'olga', 0);
INSERT INTO pl_login_secret (login_info_id, password_hash) VALUES (9111, 'x'), (9112, 'x'), (9211, 'x');
UPDATE pl_orgbox SET login_info_id = id WHERE id IN (9111, 9112, 9211);
INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status) VALUES (9111, 1, 2), (9112, 1, 2), (9211, 1, 2);
INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (951, 91, 'Lane A', 'A'), (952, 91, 'Lane B', 'B');
INSERT INTO pl_auction (id, pool_id, code, the_date, type, allow_vb) VALUES (961, 91, 'T', trunc(sysdate()) + interval '10 hours', 'Regular', 1);
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (961, 951), (961, 952);
INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (971, 91, 1), (972, 91, 2);
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (961, 971, 951, 7), (961, 972, 951, 8);
INSERT INTO pl_virbid_increment (pool_id, min_amount, max_amount, inc1, inc2, inc3) VALUES (91, 0, 999.99, 25, 50, 100), (91, 1000, NULL, 50, 100, 250);
-- A second auction of pool 91 today, for clients that follow another auction.
INSERT INTO pl_auction (id, pool_id, code, the_date, type, allow_vb) VALUES (962, 91, 'T2', trunc(sysdate()) + interval '11 hours', 'Regular', 1);
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (962, 952);
