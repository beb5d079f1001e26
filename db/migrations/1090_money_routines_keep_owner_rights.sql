-- Two routines that settle money on a session's behalf were redefined without their owner's
-- rights (a CREATE OR REPLACE sets the rights anew): the guards on settled payments then refused
-- their own writes. Each names the session's pool in every statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER FUNCTION pkg_pl_complex_payment.save_company_payment(integer, varchar, integer, integer, integer, numeric, varchar, varchar, integer)
    SECURITY DEFINER;
ALTER FUNCTION pkg_pl_complex_payment.split_vendor_payment(integer, numeric) SECURITY DEFINER;
