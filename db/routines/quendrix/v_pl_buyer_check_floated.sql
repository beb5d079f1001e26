-- after: 0901_receipt_undo_takes_back_what_it_gave
-- Buyers' checks not deposited yet: the ones a cashier may hold back (float) for a while.
CREATE OR REPLACE VIEW quendrix.v_pl_buyer_check_floated WITH (security_invoker=true) AS
 SELECT p0.id,
    p0.amount,
    p0.description,
    p0.the_date,
    p0.payment_type_id,
    p0.payment_type_name,
    p.num::numeric AS num,
    p0.receipt_id,
    p0.migration_id,
    p0.fp_company_id,
    p0.company_id,
    p0.orgbox_id,
    p0.type,
    p0.doc_number,
    p0.till_number,
    p0.pool_id,
    p0.user_id,
    p0.created_date,
    p0.outgoing,
    p0.complex,
    p0.auto,
    p0.float_to_date,
    p0.cars,
    p0.ar_charges,
    p0.can_be_deposited
   FROM ( SELECT v_pl_in_check_not_deposited.id,
            v_pl_in_check_not_deposited.amount,
            v_pl_in_check_not_deposited.description,
            v_pl_in_check_not_deposited.the_date,
            v_pl_in_check_not_deposited.payment_type_id,
            v_pl_in_check_not_deposited.payment_type_name,
            v_pl_in_check_not_deposited.num,
            v_pl_in_check_not_deposited.receipt_id,
            v_pl_in_check_not_deposited.migration_id,
            v_pl_in_check_not_deposited.fp_company_id,
            v_pl_in_check_not_deposited.company_id,
            v_pl_in_check_not_deposited.orgbox_id,
            v_pl_in_check_not_deposited.vendor_or_buyer,
            v_pl_in_check_not_deposited.type,
            v_pl_in_check_not_deposited.doc_number,
            v_pl_in_check_not_deposited.till_number,
            v_pl_in_check_not_deposited.pool_id,
            v_pl_in_check_not_deposited.user_id,
            v_pl_in_check_not_deposited.created_date,
            v_pl_in_check_not_deposited.outgoing,
            v_pl_in_check_not_deposited.complex,
            v_pl_in_check_not_deposited.auto,
            v_pl_in_check_not_deposited.float_to_date,
            v_pl_in_check_not_deposited.cars,
            v_pl_in_check_not_deposited.ar_charges,
            v_pl_in_check_not_deposited.can_be_deposited,
            v_pl_in_check_not_deposited.deposited_date
           FROM v_pl_in_check_not_deposited
          WHERE v_pl_in_check_not_deposited.id > 0 AND v_pl_in_check_not_deposited.vendor_or_buyer::text = 'BUYER'::text) p0
     CROSS JOIN LATERAL ( SELECT
                CASE
                    WHEN p0.num::text ~ '^[0-9]{1,20}$'::text THEN p0.num
                    ELSE NULL::character varying
                END AS num) p;
REVOKE ALL ON quendrix.v_pl_buyer_check_floated FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_buyer_check_floated TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_buyer_check_floated TO zelto_user;
