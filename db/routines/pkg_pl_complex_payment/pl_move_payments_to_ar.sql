-- after: 0117_company_ar_payments
-- Moves every open advance prepaid of a vehicle of the session's pool to the A/R of its vendor
-- company (the company of the vehicle's office): each becomes an open single A/R payment of the
-- company, filed under the office and the vehicle, with its amount, direction, payment type,
-- document number, description, date, till and deposit (money in a deposit stays in it). Returns
-- the number moved. A billed vehicle's invoice may already count them, and a vehicle without an
-- office has no company: both are refused.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_move_payments_to_ar(iinventory_id bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    vendor bigint;
    moved integer;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventory_id AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RAISE EXCEPTION E'This Car Has Vendor Billed Date Set.\nThe Invoice might be already sent to Vendor!\nYou Cannot Move ALL These Payments To Vendor Company A/R.'
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT O.company_id INTO vendor FROM pl_orgbox O WHERE O.id = car.filing_id;
    IF vendor IS NULL THEN
        RAISE EXCEPTION 'The vehicle has no vendor office: its payments have no company A/R to go to.'
            USING ERRCODE = 'check_violation';
    END IF;
    WITH gone AS (
        DELETE FROM pl_vendor_payment V
        WHERE V.inventory_id = car.id AND V.pool_id = car.pool_id AND V.type = 2 AND nvl(V.receipt_id, 0) = 0
        RETURNING V.*
    )
    INSERT INTO pl_buyer_payment (the_date, amount, description, payment_type_id, num, doc_number, company_id, orgbox_id,
                                  vendor_or_buyer, type, complex, outgoing, inventory_id, pool_id, user_id, till_number, deposited_date)
    SELECT coalesce(G.the_date, sysdate()), G.amount, G.description, G.payment_type_id,
           CASE WHEN btrim(G.num) ~ '^[0-9]{1,20}$' THEN btrim(G.num)::numeric END, nullif(btrim(G.num), ''), vendor,
           car.filing_id, 'VENDOR', 4, 2, CASE WHEN nvl(G.incoming, 0) > 0 THEN 0 ELSE 1 END, car.id, car.pool_id,
           session_user_id(), G.till_number, G.deposited_date
    FROM gone G;
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_move_payments_to_ar(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_move_payments_to_ar(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_move_payments_to_ar(iinventory_id bigint) TO zelto_user;
