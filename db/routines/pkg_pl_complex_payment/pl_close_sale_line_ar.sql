-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.pl_close_sale_line_ar(iauction_id bigint, isale_line_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_complex_payment.check_sale_line_action(iauction_id, isale_line_id, 'actCloseAR', 'actCloseARs');
    PERFORM pkg_pl_complex_payment.move_sale_line_ar(iauction_id, isale_line_id);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line_ar(iauction_id bigint, isale_line_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line_ar(iauction_id bigint, isale_line_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.pl_close_sale_line_ar(iauction_id bigint, isale_line_id bigint) TO zelto_user;
