-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.void_buyer_payment(ireceipt_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_complex_payment.void_receipt_checks(ireceipt_id, 'BUYER') $function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.void_buyer_payment(ireceipt_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.void_buyer_payment(ireceipt_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.void_buyer_payment(ireceipt_id bigint, OUT oresult character varying) TO zelto_user;
