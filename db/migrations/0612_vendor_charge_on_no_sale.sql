-- Vendor plan charges triggered by "Auction No Sale" or "Auction Entered" were never due: no
-- vehicle date recorded the first, and the vehicle's auction date the second read is not kept by
-- the auctions, so such fees were silently never charged. "Auction No Sale" is the vehicle's
-- latest no-sale in an auction (the no-sale date of its auction entries, or the date a no-sale
-- was entered for it); "Auction Entered" the day of the first auction the vehicle was entered in.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vfp_event_date: its current text is db/routines/quendrix/pl_vfp_event_date.sql
