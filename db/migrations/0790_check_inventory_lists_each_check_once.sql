-- Check Inventory: every check written in the month up to the day, once. A vendor receipt pays
-- its vehicles' proceeds with one check of its own (an outgoing payment of the receipt, with the
-- day it cleared or was voided); the vehicles' payments of that receipt are its parts, not
-- further checks. Payments to vendors outside a receipt (an advance run's, one entered by hand)
-- make a check per number: the payments that carry it, less the losses a run netted into it (a
-- check that came to nothing is none). An outgoing check names its side (vendor or buyer) and
-- its state: voided, cleared, deposited or only written.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['CheckFileStatus.frf'], $sql$
SELECT C.payee AS PAYEE, C.check_num AS CHECK_NUM, C.the_date AS CHECK_DATE, C.side AS SIDE, C.amount AS AMOUNT,
 C.status AS STATUS
FROM (SELECT cast(:pool_id as integer) AS pool_id, to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day,
 cast(:yard_id as integer) AS yard_id, cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN LATERAL (
 SELECT min(V.vendor_name) AS payee, V.check_num, V.check_date AS the_date, 'Vendor' AS side,
 sum(CASE WHEN V.incoming = 0 THEN V.amount ELSE -V.amount END) AS amount, 'Written' AS status, min(V.payment_id) AS sort_id
 FROM vw_pl_report_vendor_check V
 JOIN pl_vendor_payment VP ON VP.id = V.payment_id AND VP.receipt_id IS NULL
 WHERE V.pool_id = PRM.pool_id AND (V.incoming = 0 OR VP.migration_id IS NOT NULL)
 AND V.check_date BETWEEN date_trunc('month', PRM.end_day) AND PRM.end_day
 AND pl_report_yard_match(PRM.yard_id, V.location_id, V.network_pool) AND V.not_vehicle = ANY (PRM.items)
 GROUP BY V.vendor_id, V.check_num, V.check_date, CASE WHEN V.check_num = '(No Check #)' THEN V.payment_id END
 HAVING sum(CASE WHEN V.incoming = 0 THEN V.amount ELSE -V.amount END) > 0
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
