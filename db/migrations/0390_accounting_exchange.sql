-- What the accounting exchange reads of a vehicle: the total of its charges (the invoice lines it
-- sends) and the vendor's advance prepaids on it (the payments applied to that invoice). Both
-- read through the row policies, so a vehicle of another pool answers 0 as a missing one would.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.get_all_charges: its current text is db/routines/quendrix/get_all_charges.sql
-- Routine quendrix.get_adv_charges_paid: its current text is db/routines/quendrix/get_adv_charges_paid.sql
