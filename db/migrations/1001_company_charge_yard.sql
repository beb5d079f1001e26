-- The dashboard's A/R fees for one yard counted only charges whose yard was set by hand, and
-- neither the A/R charge editor nor the server's fee routines set it: a chosen yard showed no
-- A/R fees at all. A new charge now takes the yard of its vehicle, else the yard of the user who
-- writes it (their "Set Yard..."), and the charts take a charge without a yard of its own by its
-- vehicle's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_company_charge_yard: its current text is db/routines/quendrix/pl_company_charge_yard.sql

CREATE TRIGGER pl_company_charges_yard BEFORE INSERT ON pl_company_charges
    FOR EACH ROW EXECUTE FUNCTION pl_company_charge_yard();
-- Routine pkg_pl_qry.income: its current text is db/routines/pkg_pl_qry/income.sql
