-- No bid after the hammer. A sold vehicle does not go back on the block, so no bid can land on it
-- after its sale; and a direct bid (a phone or absentee bid from the vehicle lists) is taken only
-- before the vehicle's sale: once it has been on the block in live bidding or has a result (a
-- will call, a no sale, a sale here or elsewhere), the settlement reads the high bid the live
-- bidding left, and a direct bid would change the winner.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.setsalelinestatus: its current text is db/routines/pkg_pl_bidding/setsalelinestatus.sql
-- Routine quendrix.pl_placebid_direct: its current text is db/routines/quendrix/pl_placebid_direct.sql
