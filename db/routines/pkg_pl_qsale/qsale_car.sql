-- after: 0122_qsale
-- ---- QSale -----------------------------------------------------------------------------------
-- A quick sale at the vehicle's fixed price sells as every other sale does: a vehicle in an
-- auction is sold under its sale line's lock, and not while it is on the block of a console or
-- sold there. It runs with the owner's rights for that lock, so it checks the pool (a user
-- session's; the servers' own connections and maintenance reach every pool, as before) and the
-- buyer itself.
CREATE OR REPLACE FUNCTION pkg_pl_qsale.qsale_car(inventoryid bigint, buyerid bigint, aliasid integer, OUT sresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    me integer := session_pool_id();
    car pl_inventory%ROWTYPE;
    buyer_domain integer;
    auction bigint;
    lane integer;
    line pl_auction_sale_line;
    sold varchar;
BEGIN
    sresult := '';
    SELECT i.auction_id INTO auction FROM pl_inventory i
    WHERE i.id = qsale_car.inventoryid AND (i.pool_id = me OR (me IS NULL AND NOT pkg_pl_sale.session_connection()));
    IF NOT FOUND THEN
        sresult := 'The vehicle was not found.';
        RETURN;
    END IF;
    -- The sale line first, then the vehicle: the order every sale routine keeps.
    SELECT ai.sale_line_id INTO lane FROM pl_auction_inventory ai
    WHERE ai.auction_id = auction AND ai.inventory_id = qsale_car.inventoryid;
    IF FOUND THEN
        line := pkg_pl_sale.lock_line(auction, qsale_car.inventoryid);
        PERFORM pkg_pl_sale.lock_row(auction, qsale_car.inventoryid);
        IF pkg_pl_sale.bidding_open(line, qsale_car.inventoryid) THEN
            sresult := 'Bidding is open on this vehicle at a console: its sale is settled there.';
            RETURN;
        END IF;
        IF line.virbid_inventory_id IS NOT DISTINCT FROM qsale_car.inventoryid AND line.virbid_status IN (1, 3, 8) THEN
            sresult := 'The vehicle is on the block of a bidding console: it is sold or taken off there.';
            RETURN;
        END IF;
        sold := pkg_pl_sale.sold_text(auction, qsale_car.inventoryid);
        IF sold IS NOT NULL THEN
            sresult := sold;
            RETURN;
        END IF;
    END IF;
    SELECT * INTO car FROM pl_inventory i WHERE i.id = qsale_car.inventoryid FOR UPDATE;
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
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qsale.qsale_car(inventoryid bigint, buyerid bigint, aliasid integer, OUT sresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qsale.qsale_car(inventoryid bigint, buyerid bigint, aliasid integer, OUT sresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qsale.qsale_car(inventoryid bigint, buyerid bigint, aliasid integer, OUT sresult character varying) TO zelto_user;
