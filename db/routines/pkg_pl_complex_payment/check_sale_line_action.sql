-- after: 0117_company_ar_payments
-- Refuses a sale-line routine the session has no right to, or an auction it does not reach.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.check_sale_line_action(iauction_id bigint, isale_line_id bigint, ione text, iall text)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NOT pl_session_action_right(CASE WHEN nvl(isale_line_id, 0) = 0 THEN iall ELSE ione END) THEN
        RAISE EXCEPTION 'You are not allowed to close or open sale lines.';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = iauction_id) THEN
        RAISE EXCEPTION 'The auction was not found.';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.check_sale_line_action(iauction_id bigint, isale_line_id bigint, ione text, iall text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.check_sale_line_action(iauction_id bigint, isale_line_id bigint, ione text, iall text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.check_sale_line_action(iauction_id bigint, isale_line_id bigint, ione text, iall text) TO zelto_user;
