-- A vehicle's vendor payments on the server: the resulting check of a billed vehicle brought in
-- line with the vehicle's current result, and a receipt's document number changed on every row
-- the receipt wrote. Each
-- routine checks the session's right to the client action it stands for and that the payment or
-- vehicle is one of the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_move_payments_to_ar: its current text is db/routines/pkg_pl_complex_payment/pl_move_payments_to_ar.sql
-- Routine quendrix.pl_vendor_payment_guarded: its current text is db/routines/quendrix/pl_vendor_payment_guarded.sql
-- Routine pkg_pl_complex_payment.adjust_vendor_payment: its current text is db/routines/pkg_pl_complex_payment/adjust_vendor_payment.sql
-- Routine pkg_pl_complex_payment.change_payment_doc_number: its current text is db/routines/pkg_pl_complex_payment/change_payment_doc_number.sql
