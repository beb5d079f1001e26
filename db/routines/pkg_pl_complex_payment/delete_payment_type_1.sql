-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.delete_payment_type_1(ireceipt_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE sql
AS $function$
    SELECT pkg_pl_complex_payment.undo_payment_type_1(ireceipt_id, false)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.delete_payment_type_1(ireceipt_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_payment_type_1(ireceipt_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.delete_payment_type_1(ireceipt_id bigint, OUT oresult character varying) TO zelto_user;
