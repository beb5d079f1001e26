-- after: 0117_company_ar_payments
-- Undoes the closing of the sale line (0: all of the auction's): the charges moved to A/R come
-- back to their vehicles as they were (unless a receipt took them), then the reopening
-- triggers take the performance charges back.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_open_sale_line(iauction_id bigint, isale_line_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(iauction_id, isale_line_id, 'actOpenSaleLine', 'actOpenSaleLines');
    WITH back AS (
        DELETE FROM pl_company_charges CC
        WHERE CC.auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR CC.sale_line_id = isale_line_id)
          AND CC.moved_inventory_charge_id IS NOT NULL AND CC.receipt_id IS NULL
        RETURNING CC.*
    )
    INSERT INTO pl_inventory_charges (id, inventory_id, charge_type_id, charge_name, amount, closed_id, closed_sale_line_id)
    SELECT B.moved_inventory_charge_id, B.inventory_id, 6, B.charge_name, B.amount, B.closed_id, B.moved_closed_sale_line_id
    FROM back B;
    UPDATE pl_auction_sale_line SET closed_date = NULL
    WHERE auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR sale_line_id = isale_line_id) AND closed_date IS NOT NULL;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_open_sale_line(iauction_id bigint, isale_line_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_open_sale_line(iauction_id bigint, isale_line_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_open_sale_line(iauction_id bigint, isale_line_id bigint) TO zelto_user;
