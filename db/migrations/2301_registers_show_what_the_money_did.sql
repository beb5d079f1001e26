-- Smaller corrections of the registers and the desk:
-- - the Check Inventory report showed a vehicle's own check (written from its payments) as
--   "Written" when it cleared, and left it out when it was voided: it lists every check written
--   with its state as the registers hold it;
-- - "All Incoming Payments" listed a receipt's On Account, network, Floor Plan and Offset rows as
--   money in: it lists the money the pool received;
-- - "Redate To Tomorrow" moved the receipt and its vehicles' paid date but left its money on the
--   day before, so the day's deposit and the receivables disagreed: the receipt's payments move with
--   it, unless they are in a deposit already made;
-- - deleting a vendor receipt whose check was voided deleted the check's record with it (the Checks
--   Voided register lost it): the voided check stays, on no receipt, and no routine takes a check
--   the pool wrote for a payment of the company's (a prepaid, an A/R payment to delete or attach).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.delete_vendor_payment_type_2: its current text is db/routines/pkg_pl_complex_payment/delete_vendor_payment_type_2.sql
-- Routine pkg_pl_complex_payment.company_payment_refusal: its current text is db/routines/pkg_pl_complex_payment/company_payment_refusal.sql
-- Routine pkg_pl_complex_payment.close_buyer_items: its current text is db/routines/pkg_pl_complex_payment/close_buyer_items.sql
-- Routine pkg_pl_complex_payment.open_buyer_prepaid: its current text is db/routines/pkg_pl_complex_payment/open_buyer_prepaid.sql
-- Routine pkg_pl_complex_payment.pl_post_vendor_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_vendor_receipt.sql
-- View quendrix.v_pl_in_payment: its current text is db/routines/quendrix/v_pl_in_payment.sql
-- Routine pkg_pl_complex_payment.redate_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/redate_buyer_receipt.sql

CALL public.put_report_sql(ARRAY['CheckFileStatus.frf'], $sql$
SELECT C.payee AS PAYEE, C.check_num AS CHECK_NUM, C.the_date AS CHECK_DATE, C.side AS SIDE, C.amount AS AMOUNT,
 C.status AS STATUS
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day,
 cast(:yard_id as integer) AS yard_id, cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN LATERAL (
 SELECT min(VC.name) AS payee, coalesce(nullif(VP.num, ''), '(No Check #)') AS check_num, trunc(VP.the_date) AS the_date,
 'Vendor' AS side, sum(CASE WHEN nvl(VP.incoming, 0) = 0 THEN VP.amount ELSE -VP.amount END) AS amount,
 CASE WHEN bool_and(VP.voided_date IS NOT NULL) THEN 'Voided' WHEN bool_and(VP.cleared_date IS NOT NULL) THEN 'Cleared'
 ELSE 'Written' END AS status, min(VP.id) AS sort_id
 FROM pl_vendor_payment VP
 JOIN pl_inventory I ON I.id = VP.inventory_id
 LEFT JOIN pl_orgbox O ON O.id = I.filing_id
 LEFT JOIN pl_company VC ON VC.id = O.company_id
 LEFT JOIN pl_location L ON L.id = I.location_id
 WHERE VP.pool_id = PRM.pool_id AND VP.receipt_id IS NULL AND coalesce(VP.amount, 0) <> 0
 AND (nvl(VP.incoming, 0) = 0 OR VP.migration_id IS NOT NULL)
 AND trunc(VP.the_date) BETWEEN date_trunc('month', PRM.end_day) AND PRM.end_day
 AND pl_report_yard_match(PRM.yard_id, I.location_id, L.network_pool) AND nvl(I.not_vehicle, 0) = ANY (PRM.items)
 GROUP BY VC.id, coalesce(nullif(VP.num, ''), '(No Check #)'), trunc(VP.the_date), CASE WHEN nullif(VP.num, '') IS NULL THEN VP.id END
 HAVING sum(CASE WHEN nvl(VP.incoming, 0) = 0 THEN VP.amount ELSE -VP.amount END) > 0
 UNION ALL
 SELECT coalesce(P.payee, C.name), coalesce(nullif(P.doc_number, ''), cast(P.num AS varchar)), trunc(P.the_date),
 CASE WHEN upper(P.vendor_or_buyer) = 'VENDOR' THEN 'Vendor' ELSE 'Buyer' END, P.amount,
 CASE WHEN P.voided_date IS NOT NULL THEN 'Voided' WHEN P.cleared_date IS NOT NULL THEN 'Cleared'
 WHEN P.deposited_date IS NOT NULL THEN 'Deposited' ELSE 'Written' END, P.id
 FROM pl_buyer_payment P
 LEFT JOIN pl_company C ON C.id = P.company_id
 WHERE P.pool_id = PRM.pool_id AND nvl(P.outgoing, 0) <> 0 AND P.payment_type_id = 2
 AND trunc(P.the_date) BETWEEN date_trunc('month', PRM.end_day) AND PRM.end_day AND PRM.yard_id IN (0, -1)
) C ON true
ORDER BY C.the_date, C.check_num, C.side, C.sort_id
$sql$);
