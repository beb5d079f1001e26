-- after: 0087_vendor_accounting_periods
-- The sale a sold vehicle's buyer owes on: its sold sale line (the one its buyer's receipt paid,
-- else the latest auction's), as the buyer desk and the receivable reports take it. No search path of
-- its own (its names are qualified), so that calling it once a vehicle costs no change of setting.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.sale_line(iinventory_id bigint, ireceipt_id bigint)
 RETURNS pl_auction_inventory
 LANGUAGE sql
 STABLE
AS $function$
    SELECT X FROM quendrix.pl_auction_inventory X
    WHERE X.inventory_id = iinventory_id AND oracle.nvl(X.is_sold, 0) > 0
    ORDER BY (oracle.nvl(X.receipt_id, 0) = oracle.nvl(ireceipt_id, 0)) DESC, X.auction_id DESC
    LIMIT 1
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.sale_line(iinventory_id bigint, ireceipt_id bigint) FROM PUBLIC;
