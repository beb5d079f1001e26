-- The consoles' settlements sell to the buyer the clerk names (an internet bidder holding the
-- bid is proposed, not imposed): the check that refused any other buyer is called no more.
DROP FUNCTION IF EXISTS pkg_pl_sale.require_winner(quendrix.pl_auction_inventory, bigint);
