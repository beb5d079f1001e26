-- The detail panel's proceeds figures (total charges, the auction's and the advance charges,
-- the prepaids and the result) were never read: the view had no such columns, so the panel
-- showed the sale amount alone. The view now gives them: the vehicle's charges in all and of
-- types 6 (auction) and 5 (advance), its prepaid advance charges (vendor payments of type 2,
-- incoming counted positive) and its proceeds result as the receipts count it once it sold
-- (the sale amount less the charges plus the prepaids before). The original title's sending date
-- and the pickup place's zone and route, which the panel shows too, come with them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_detail: its current text is db/routines/quendrix/v_pl_detail.sql
