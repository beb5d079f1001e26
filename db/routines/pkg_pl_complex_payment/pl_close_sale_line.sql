-- after: 0117_company_ar_payments
-- Closes the sale line (0: every sale line of the auction): the closing triggers write its
-- performance charges; with imovechargesflag 1 the Car-A/R charges then move to A/R.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_close_sale_line(iauction_id bigint, isale_line_id bigint, imovechargesflag integer)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(
        iauction_id, isale_line_id,
        CASE WHEN imovechargesflag = 1 THEN 'actCloseSaleLineAR' ELSE 'actCloseSaleLine' END,
        CASE WHEN imovechargesflag = 1 THEN 'actCloseSaleLinesAR' ELSE 'actCloseSaleLines' END);
    UPDATE pl_auction_sale_line SET closed_date = sysdate()
    WHERE auction_id = iauction_id AND (nvl(isale_line_id, 0) = 0 OR sale_line_id = isale_line_id) AND closed_date IS NULL;
    IF imovechargesflag = 1 THEN
        PERFORM pkg_pl_complex_payment.move_sale_line_ar(iauction_id, isale_line_id);
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line(iauction_id bigint, isale_line_id bigint, imovechargesflag integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line(iauction_id bigint, isale_line_id bigint, imovechargesflag integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line(iauction_id bigint, isale_line_id bigint, imovechargesflag integer) TO zelto_user;
