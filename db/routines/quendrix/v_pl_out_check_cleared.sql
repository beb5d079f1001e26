-- after: 0980_journal_from_the_money
CREATE OR REPLACE VIEW quendrix.v_pl_out_check_cleared WITH (security_invoker=true) AS
 SELECT v_pl_out_payment.id,
    v_pl_out_payment.pool_id,
    v_pl_out_payment.vendor_or_buyer,
    v_pl_out_payment.the_date,
    v_pl_out_payment.name,
    v_pl_out_payment.receipt_id,
    v_pl_out_payment.company_id,
    v_pl_out_payment.orgbox_id,
    v_pl_out_payment.num,
    v_pl_out_payment.doc_number,
    v_pl_out_payment.amount,
    v_pl_out_payment.payment_type_id,
    v_pl_out_payment.payment_type_name,
    v_pl_out_payment.description,
    v_pl_out_payment.created_date,
    v_pl_out_payment.payment_id,
    v_pl_out_payment.payee,
    v_pl_out_payment.batch_number,
    v_pl_out_payment.cleared_date,
    v_pl_out_payment.voided_date
   FROM v_pl_out_payment
  WHERE v_pl_out_payment.payment_type_id = 2 AND v_pl_out_payment.amount > 0::numeric AND v_pl_out_payment.cleared_date IS NOT NULL AND v_pl_out_payment.voided_date IS NULL;
REVOKE ALL ON quendrix.v_pl_out_check_cleared FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_out_check_cleared TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_out_check_cleared TO zelto_user;
