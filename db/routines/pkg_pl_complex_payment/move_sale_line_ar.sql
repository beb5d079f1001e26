-- after: 0117_company_ar_payments
-- Moves the vendor charges of type Car-A/R (their vendor plan's charge of that name has
-- ar_charge 2) of the vehicles of the sale line (0: of every sale line of the auction) to the
-- A/R of the vehicle's vendor company. Returns the number moved.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.move_sale_line_ar(iauction_id bigint, isale_line_id bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    moved integer;
BEGIN
    WITH picked AS (
        SELECT C.id, C.inventory_id, C.charge_name, C.amount, C.closed_id, C.closed_sale_line_id, O.company_id,
               I.filing_id, AI.sale_line_id, I.pool_id, VC.id AS vfp_charge_id, I.vfp_id
        FROM pl_auction_inventory AI
        JOIN pl_inventory I ON I.id = AI.inventory_id
        JOIN pl_orgbox O ON O.id = I.filing_id
        JOIN pl_inventory_charges C ON C.inventory_id = I.id
        JOIN LATERAL (SELECT V.id FROM pl_vfp_charge V
                      WHERE V.vfp_id = I.vfp_id AND V.chargename = C.charge_name AND nvl(V.ar_charge, 0) = 2
                      ORDER BY V.id LIMIT 1) VC ON true
        WHERE AI.auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR AI.sale_line_id = isale_line_id)
    ), gone AS (
        DELETE FROM pl_inventory_charges C USING picked P WHERE C.id = P.id RETURNING C.id
    )
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, auction_id, sale_line_id, charge_name, amount,
                                    vfp_id, vfp_charge_id, pool_id, vendor_or_buyer, moved_from_inventory,
                                    moved_inventory_charge_id, closed_id, moved_closed_sale_line_id, was_automatic)
    SELECT P.company_id, P.filing_id, P.inventory_id, iauction_id, P.sale_line_id, P.charge_name, P.amount, P.vfp_id,
           P.vfp_charge_id, P.pool_id, 'VENDOR', sysdate(), P.id, P.closed_id, P.closed_sale_line_id, 1
    FROM picked P JOIN gone G ON G.id = P.id;
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.move_sale_line_ar(iauction_id bigint, isale_line_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.move_sale_line_ar(iauction_id bigint, isale_line_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.move_sale_line_ar(iauction_id bigint, isale_line_id bigint) TO zelto_user;
