-- A tow or yard reimbursement check whose tows net below zero printed its negative amount in the
-- amount box while its amount line read "Zero and 00/100 Dollars". The amount line is now written
-- from the amount itself (no words for a negative amount), and a check below zero is not printed:
-- the pool owes the payee nothing on it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_tow_run_checks: its current text is db/routines/quendrix/vw_pl_tow_run_checks.sql

-- The checks of a towing-company payment run: check_num " NIL " (any text that reads NIL once
-- trimmed) gives every check of the run, a number that check alone; none below zero.
CALL public.put_report_sql(ARRAY['TowChecks.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:payment_id as integer) AS payment_id, upper(trim(cast(:check_num as text))) AS check_num) PRM
JOIN vw_pl_tow_run_checks V ON V.kind = 'TOWING' AND V.payment_id = PRM.payment_id
 AND (PRM.check_num = 'NIL' OR upper(trim(V.check_num)) = PRM.check_num)
WHERE V.check_amount >= 0
ORDER BY V.check_order, V.check_num, V.payee_name
$sql$);

-- The checks of a yard reimbursement run, one per payee yard; none below zero.
CALL public.put_report_sql(ARRAY['ReimburseChecks.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:payment_id as integer) AS payment_id, upper(trim(cast(:check_num as text))) AS check_num) PRM
JOIN vw_pl_tow_run_checks V ON V.kind = 'REIMBURSE' AND V.payment_id = PRM.payment_id
 AND (PRM.check_num = 'NIL' OR upper(trim(V.check_num)) = PRM.check_num)
WHERE V.check_amount >= 0
ORDER BY V.check_order, V.check_num, V.payee_name
$sql$);
