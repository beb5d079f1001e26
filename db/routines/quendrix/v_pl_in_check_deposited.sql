-- after: 0901_receipt_undo_takes_back_what_it_gave
CREATE OR REPLACE VIEW quendrix.v_pl_in_check_deposited WITH (security_invoker=true) AS
 SELECT v_pl_in_payment.id,
    v_pl_in_payment.amount,
    v_pl_in_payment.description,
    v_pl_in_payment.the_date,
    v_pl_in_payment.payment_type_id,
    v_pl_in_payment.payment_type_name,
    v_pl_in_payment.num,
    v_pl_in_payment.receipt_id,
    v_pl_in_payment.migration_id,
    v_pl_in_payment.fp_company_id,
    v_pl_in_payment.company_id,
    v_pl_in_payment.orgbox_id,
    v_pl_in_payment.vendor_or_buyer,
    v_pl_in_payment.type,
    v_pl_in_payment.doc_number,
    v_pl_in_payment.till_number,
    v_pl_in_payment.pool_id,
    v_pl_in_payment.user_id,
    v_pl_in_payment.created_date,
    v_pl_in_payment.outgoing,
    v_pl_in_payment.complex,
    v_pl_in_payment.auto,
    v_pl_in_payment.float_to_date,
    v_pl_in_payment.cars,
    v_pl_in_payment.ar_charges,
    v_pl_in_payment.can_be_deposited,
    v_pl_in_payment.deposited_date
   FROM v_pl_in_payment
  WHERE (v_pl_in_payment.payment_type_id = ANY (ARRAY[2, 3, 4])) AND v_pl_in_payment.amount > 0::numeric AND v_pl_in_payment.deposited_date IS NOT NULL;
REVOKE ALL ON quendrix.v_pl_in_check_deposited FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_in_check_deposited TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_in_check_deposited TO zelto_user;
