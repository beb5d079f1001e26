-- after: 0117_company_ar_payments
-- The receipts page: the receipt and its payment to the vendor (ipayment_id), whose payment type
-- names the receipt.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.change_receipt_doc_number(ireceipt_id bigint, ipayment_id bigint, inum character varying, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_complex_payment.receipt_doc_number(nvl(P.receipt_id, 0), P.payment_type_id, inum)
    FROM (SELECT 1) X LEFT JOIN pl_buyer_payment P ON P.id = ipayment_id AND P.receipt_id = ireceipt_id
        AND P.pool_id = session_pool_id() AND P.complex = 2 AND P.auto = 2
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.change_receipt_doc_number(ireceipt_id bigint, ipayment_id bigint, inum character varying, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.change_receipt_doc_number(ireceipt_id bigint, ipayment_id bigint, inum character varying, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.change_receipt_doc_number(ireceipt_id bigint, ipayment_id bigint, inum character varying, OUT oresult character varying) TO zelto_user;
