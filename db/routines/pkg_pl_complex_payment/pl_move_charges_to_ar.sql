-- after: 0117_company_ar_payments
-- Moves every charge of a vehicle of the session's pool to the A/R of its vendor company (the
-- company of the vehicle's office); returns the number moved. A billed vehicle's invoice may
-- already show its charges: it is refused, as is a vehicle without a vendor office.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(iinventory_id bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    vendor bigint;
    moved integer;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventory_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RAISE EXCEPTION 'This Car Has Vendor Billed Date Set. You Cannot Move ALL These Charges To Vendor Company A/R.'
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT O.company_id INTO vendor FROM pl_orgbox O WHERE O.id = car.filing_id;
    IF vendor IS NULL THEN
        RAISE EXCEPTION 'The vehicle has no vendor office: its charges have no company A/R to go to.'
            USING ERRCODE = 'check_violation';
    END IF;
    WITH gone AS (
        DELETE FROM pl_inventory_charges C WHERE C.inventory_id = car.id RETURNING C.*
    )
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, date_time, charge_name, amount, comments, vfp_id,
                                    fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt,
                                    was_automatic, pool_id, vendor_or_buyer, moved_from_inventory, moved_inventory_charge_id,
                                    closed_id, moved_closed_sale_line_id)
    SELECT vendor, car.filing_id, car.id, trunc(G.charge_date), G.charge_name, G.amount, G.comments, G.vfp_id, G.fp_charge_id,
           G.vfp_charge_id, G.groupingname, G.reportingcolumn, G.income_acct, G.cost_acct, G.cost_amt, G.was_automatic,
           car.pool_id, 'VENDOR', sysdate(), G.id, G.closed_id, G.closed_sale_line_id
    FROM gone G;
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_move_charges_to_ar(iinventory_id bigint) TO zelto_user;
