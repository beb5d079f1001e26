-- after: 0001_base
-- The judge of what a user session writes to an auction row:
-- - a sold row keeps its buyer, amounts, buyer fee, will call and no-sale mark, and stays sold
--   and in its auction, unless a sale routine (the correction, clearing the bid) holds the pass;
-- - a row becomes sold (or is created sold) only under a sale routine's pass, and never without
--   its sale amount;
-- - a sold row is not deleted.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_judge()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    passed boolean;
BEGIN
    IF NOT pkg_pl_sale.session_connection() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF nvl(OLD.is_sold, 0) = 1 THEN
            RAISE EXCEPTION '% A sold vehicle stays in its auction.', pkg_pl_sale.sold_text(OLD.auction_id, OLD.inventory_id)
                USING ERRCODE = 'check_violation';
        END IF;
        RETURN OLD;
    END IF;
    passed := pkg_pl_sale.has_pass(NEW.auction_id, NEW.inventory_id);
    IF TG_OP = 'UPDATE' AND nvl(OLD.is_sold, 0) = 1 AND NOT passed
       AND (NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.buyer_auction_id IS DISTINCT FROM OLD.buyer_auction_id
            OR NEW.bid_amount IS DISTINCT FROM OLD.bid_amount OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
            OR NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee OR nvl(NEW.is_sold, 0) <> 1
            OR NEW.willcall IS DISTINCT FROM OLD.willcall OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date
            OR NEW.auction_id IS DISTINCT FROM OLD.auction_id OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id) THEN
        RAISE EXCEPTION '% Its sale changes only through a sale correction.', pkg_pl_sale.sold_text(OLD.auction_id, OLD.inventory_id)
            USING ERRCODE = 'check_violation';
    END IF;
    IF nvl(NEW.is_sold, 0) = 1 AND (TG_OP = 'INSERT' OR nvl(OLD.is_sold, 0) <> 1) THEN
        IF NOT passed THEN
            RAISE EXCEPTION 'A sale is recorded only through bid entry, the bidding console or the will-call desk.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.sale_amount IS NULL OR NEW.sale_amount < 0 THEN
            RAISE EXCEPTION 'A sale needs its sale amount.' USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_judge() FROM PUBLIC;
