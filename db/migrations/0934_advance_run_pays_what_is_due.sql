-- The advance run pays only what is due, under a process id of the server's. The posting took
-- the process id from the client (any number: another run's to come, or one far beyond the
-- sequence) and paid whatever vehicles the client listed while they were open: sold or not, the
-- buyer's money in or not, the title in or not, whatever the vendor's pay rule said. It now draws
-- the id from the sequence itself and answers it, and judges each vehicle as the run reads them
-- (advance_run_items): a vehicle not due refuses the run (-3). The proceeds and the checks must
-- be amounts, and the way each vehicle is paid must fit its proceeds.
-- oresult: the number of vehicles posted; -1 a vehicle is no longer open; -2 a vehicle's proceeds
-- or a check's amount differ from the database's, or a payment does not fit its proceeds; -3 a
-- vehicle is not due. Nothing but the process row stays unless oresult is 0 or more.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP FUNCTION IF EXISTS pkg_pl_complex_payment.pl_post_advance_run(integer, jsonb, jsonb);
-- Routine pkg_pl_complex_payment.pl_post_advance_run: its current text is db/routines/pkg_pl_complex_payment/pl_post_advance_run.sql
