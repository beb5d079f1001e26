-- The sign-in desk's "$ Amount" of a registered bidder is the total of the vehicles its "# Cars"
-- counts (bought or held as will-calls), each at what the buyer payment desk asks for it: the
-- sale amount and every buyer fee, the renege fee among them. It summed sold vehicles only and
-- left the renege fee out, so the desk showed less than the buyer owed.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_auction_buyers: its current text is db/routines/quendrix/vw_pl_auction_buyers.sql
