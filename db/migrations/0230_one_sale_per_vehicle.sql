-- One sale per vehicle, judged by the database. A sold auction row keeps its buyer, amounts and
-- buyer fee: they change only through the sale correction, which checks the right, the pool and
-- the values the corrector read, and logs the change. A row becomes sold only through the sale
-- routines (bid entry, the bidding consoles, the will-call desk, the network sale), which take
-- the sale line's lock first, as every bid does, so that no bid, second sale or clearing runs in
-- between. Whatever a user session's connection writes, itself or through a function of the
-- owner's, is judged by the triggers below; the servers' own connections and maintenance (no
-- session role) are not.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Who entered a sale, for the refusal of a second one ("sold on ... by ... to ... for ...").
ALTER TABLE pl_auction_inventory ADD COLUMN entered_by varchar(50);

CREATE SCHEMA pkg_pl_sale;
REVOKE ALL ON SCHEMA pkg_pl_sale FROM PUBLIC;

-- The sale routines' leave to write a sale, for the one auction row and the one transaction of
-- the backend that holds it: a routine opens it just before its write and closes it right after.
-- Sessions cannot read or write it.
CREATE UNLOGGED TABLE pl_sale_pass (
    pid integer NOT NULL,
    xact xid8 NOT NULL,
    auction_id integer NOT NULL,
    inventory_id integer NOT NULL,
    PRIMARY KEY (pid, xact, auction_id, inventory_id)
);
COMMENT ON TABLE pl_sale_pass IS 'owner: server';
REVOKE ALL ON pl_sale_pass FROM PUBLIC, zelto_user, zelto_admin;
-- Routine pkg_pl_sale.open_pass: its current text is db/routines/pkg_pl_sale/open_pass.sql
-- Routine pkg_pl_sale.close_pass: its current text is db/routines/pkg_pl_sale/close_pass.sql
-- Routine pkg_pl_sale.has_pass: its current text is db/routines/pkg_pl_sale/has_pass.sql
-- Routine pkg_pl_sale.money_text: its current text is db/routines/pkg_pl_sale/money_text.sql
-- Routine pkg_pl_sale.sold_text: its current text is db/routines/pkg_pl_sale/sold_text.sql
-- Routine pkg_pl_sale.lock_line: its current text is db/routines/pkg_pl_sale/lock_line.sql
-- Routine pkg_pl_sale.lock_row: its current text is db/routines/pkg_pl_sale/lock_row.sql
-- Routine pkg_pl_sale.bidding_open: its current text is db/routines/pkg_pl_sale/bidding_open.sql
-- Routine pkg_pl_sale.session_connection: its current text is db/routines/pkg_pl_sale/session_connection.sql
-- Routine quendrix.pl_auction_inventory_judge: its current text is db/routines/quendrix/pl_auction_inventory_judge.sql
CREATE TRIGGER pl_auction_inventory_judge
    BEFORE INSERT OR UPDATE OR DELETE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_judge();
-- Routine quendrix.pl_auction_inventory_live_bid: its current text is db/routines/quendrix/pl_auction_inventory_live_bid.sql
CREATE TRIGGER pl_auction_inventory_live_bid
    BEFORE UPDATE OF biduserid, bidaliasid, bidcurbid, bidmaxbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_live_bid();
-- Routine quendrix.usp_pl_clear_bid: its current text is db/routines/quendrix/usp_pl_clear_bid.sql
-- Routine quendrix.pl_correct_sale: its current text is db/routines/quendrix/pl_correct_sale.sql
-- Routine quendrix.usp_pl_sale_network_car: its current text is db/routines/quendrix/usp_pl_sale_network_car.sql
