-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_sale()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF nvl(OLD.is_paid, 0) = 1
       AND (NEW.bid_amount IS DISTINCT FROM OLD.bid_amount OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id
            OR NEW.buyer_auction_id IS DISTINCT FROM OLD.buyer_auction_id OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
            OR nvl(NEW.is_sold, 0) IS DISTINCT FROM nvl(OLD.is_sold, 0) OR NEW.willcall IS DISTINCT FROM OLD.willcall
            OR NEW.no_sale_date IS DISTINCT FROM OLD.no_sale_date) THEN
        RAISE EXCEPTION 'The vehicle is paid: its sale cannot be changed.';
    END IF;
    IF nvl(NEW.is_sold, 0) = 1 AND (nvl(OLD.is_sold, 0) <> 1 OR NEW.sale_amount IS DISTINCT FROM OLD.sale_amount
                                    OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.buyer_fee IS DISTINCT FROM OLD.buyer_fee) THEN
        -- A vehicle sells once: the auction it sold in is its own from then on, also when it was
        -- placed into a later auction meanwhile.
        UPDATE pl_inventory I
        SET sale_date = (SELECT A.the_date FROM pl_auction A WHERE A.id = NEW.auction_id),
            buyer_id = NEW.buyer_id, bid_amt = NEW.bid_amount, bid_paid = NEW.sale_amount, buyer_fee = NEW.buyer_fee,
            auction_id = NEW.auction_id
        WHERE I.id = NEW.inventory_id;
    END IF;
    IF nvl(NEW.is_paid, 0) = 0 THEN
        NEW.receipt_id := NULL;
    ELSIF nvl(NEW.receipt_id, 0) = 0 AND nvl(OLD.receipt_id, 0) <> 0 THEN
        NEW.is_paid := NULL;
    END IF;
    IF nvl(NEW.receipt_id, 0) IS DISTINCT FROM nvl(OLD.receipt_id, 0) THEN
        UPDATE pl_inventory I
        SET receipt_id = nullif(NEW.receipt_id, 0),
            paid_date = CASE WHEN nvl(NEW.receipt_id, 0) <> 0 THEN coalesce(I.paid_date, sysdate()) END
        WHERE I.id = NEW.inventory_id AND nvl(I.auction_id, NEW.auction_id) = NEW.auction_id
          AND (nvl(NEW.receipt_id, 0) <> 0 OR I.receipt_id = OLD.receipt_id);
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_sale() FROM PUBLIC;
