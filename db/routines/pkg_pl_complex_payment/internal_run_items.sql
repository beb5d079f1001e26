-- after: 0117_company_ar_payments
-- The open tows of the session's pool that a run of ikind ('TOWING' or 'REIMBURSE') pays, each
-- with its payee (the towing company, or the destination yard) and amount, delivered by
-- iend_date, in the item filter (0 all, 1 vehicles, 2 other items). A towing run filters on the
-- destination yard (0 all, a yard, -11 non-network yards, -22 network yards); a reimbursement run
-- takes the sold vehicles that stand at the payer yard ilocation and were towed to another yard.
-- The same rows as the check report of payment id 0 counts.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.internal_run_items(ikind text, iitem bigint, ilocation bigint, iend_date pg_catalog.date)
 RETURNS TABLE(internal_id bigint, payee_id bigint, amount numeric)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT O.internal_id, CASE upper(ikind) WHEN 'TOWING' THEN O.tower_id ELSE O.dest_yard_id END, O.amount
    FROM vw_pl_tow_run_open O
    WHERE O.pool_id = session_pool_id()
      AND O.delivery_day <= iend_date
      AND (iitem = 0 OR (iitem = 1 AND O.not_vehicle = 0) OR (iitem = 2 AND O.not_vehicle = 1))
      AND CASE upper(ikind)
          WHEN 'TOWING' THEN O.paid_payment_id = 0 AND O.tower_id IS NOT NULL
              AND (ilocation = 0 OR O.dest_yard_id = ilocation OR (ilocation = -11 AND O.dest_network <= 0)
                   OR (ilocation = -22 AND O.dest_network > 0))
          WHEN 'REIMBURSE' THEN O.reimbursment_payment_id = 0 AND O.location_id = ilocation
              AND O.dest_yard_id <> O.location_id AND O.sale_date IS NOT NULL
          ELSE false END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.internal_run_items(ikind text, iitem bigint, ilocation bigint, iend_date pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.internal_run_items(ikind text, iitem bigint, ilocation bigint, iend_date pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.internal_run_items(ikind text, iitem bigint, ilocation bigint, iend_date pg_catalog.date) TO zelto_user;
