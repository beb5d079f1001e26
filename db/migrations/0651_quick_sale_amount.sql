-- A quick sale stored its price only as the bid: the sale amount stayed empty, so the buyer's
-- percentage fees came to nothing, the buyer's total left out the price and the vendor's proceeds
-- missed it. A vehicle sold at its fixed price now carries that price as its sale amount too.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_qsale.qsale_car(inventoryid integer, buyerid integer, aliasid integer, OUT sresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    buyer_domain integer;
BEGIN
    sresult := '';
    -- Row-level security keeps the session to its pool: another pool's vehicle is not found.
    SELECT * INTO car FROM pl_inventory i WHERE i.id = qsale_car.inventoryid FOR UPDATE;
    IF NOT FOUND THEN
        sresult := 'The vehicle was not found.';
        RETURN;
    END IF;
    IF car.sale_date IS NOT NULL THEN
        sresult := 'The vehicle is already sold.';
        RETURN;
    END IF;
    IF nvl(car.qsale_flag, 0) < 1 OR nvl(car.qsale_amount, 0) <= 0 THEN
        sresult := 'The vehicle is not offered for QSale at a price.';
        RETURN;
    END IF;
    IF (car.qsale_start_date IS NOT NULL AND trunc(sysdate()) < trunc(car.qsale_start_date))
       OR (car.qsale_end_date IS NOT NULL AND trunc(sysdate()) > trunc(car.qsale_end_date)) THEN
        sresult := 'The QSale of the vehicle is not open today.';
        RETURN;
    END IF;
    IF nvl(car.legal_hold, 0) <> 0 THEN
        sresult := 'The vehicle is on legal hold.';
        RETURN;
    END IF;
    SELECT p.buyer_domain_id INTO buyer_domain FROM pl_pool p WHERE p.id = car.pool_id;
    IF NOT EXISTS (SELECT 1 FROM vw_pl_buyer_orgbox b
                   WHERE b.id = qsale_car.buyerid AND b.domain_id = buyer_domain
                     AND nvl(b.company_active, 0) > 0 AND nvl(b.active, 0) > 0)
       OR (aliasid IS NOT NULL AND aliasid <> buyerid) THEN
        sresult := 'The buyer is not an active buyer of the pool.';
        RETURN;
    END IF;
    -- The fixed price is both the bid and the sale amount: buyer fees, the buyer's total and the
    -- proceeds are figured on the sale amount.
    UPDATE pl_inventory
    SET sale_date = sysdate(), buyer_id = qsale_car.buyerid, bid_amt = car.qsale_amount, bid_paid = car.qsale_amount
    WHERE id = car.id;
END
$$;
