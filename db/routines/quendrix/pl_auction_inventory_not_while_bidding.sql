-- after: 0001_base
-- What a session writes itself to the result of a vehicle on the block with bidding open (the
-- buyer fee and will-call editors of bid entry, a desk's decline or no sale) is refused: the
-- console settles that vehicle. The sale and bidding routines write as the owner, under the
-- sale line's lock, and are not judged here.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_not_while_bidding()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF (NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee OR NEW.tax_fee IS DISTINCT FROM OLD.tax_fee
        OR NEW.internet_fee IS DISTINCT FROM OLD.internet_fee OR NEW.willcall IS DISTINCT FROM OLD.willcall
        OR NEW.willcall_choice IS DISTINCT FROM OLD.willcall_choice OR NEW.counter_offer_amount IS DISTINCT FROM OLD.counter_offer_amount
        OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id
        OR NEW.bid_amount IS DISTINCT FROM OLD.bid_amount)
       AND EXISTS (SELECT 1 FROM pl_auction_sale_line asl
                   WHERE asl.auction_id = OLD.auction_id AND asl.sale_line_id = OLD.sale_line_id
                     AND asl.virbid_inventory_id = OLD.inventory_id AND asl.virbid_status = 2) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its result is entered there.'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_not_while_bidding() FROM PUBLIC;
