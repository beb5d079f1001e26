-- after: 0002_users_and_roles
-- The checks of a run as its check report lists them, for ikind 'TOWING' (a check per towing
-- company) or 'REIMBURSE' (a check per payee yard). Payment id 0: the checks the next run would
-- write for the payees in iids (ids joined by commas) over the open tows of the pool's vehicles
-- delivered by iend_date ("DD-MON-YYYY") that pass the item filter (0 all, 1 vehicles, 2 other
-- items); a towing run filters on the destination yard (0 all, a yard id, -11 non-network, -22
-- network yards), a reimbursement run takes the vehicles that stand at the payer yard
-- (ilocation) and have a sale date, towed to another yard. They come in the order the run
-- numbers them. Otherwise the checks that payment wrote, with their own numbers, in number
-- order. CHECK_SEQ counts the checks from 1 in that order.
CREATE OR REPLACE FUNCTION quendrix.pl_tow_run_check_list(ikind text, iids text, iitem bigint, ilocation bigint, ipool_id integer, iend_date text, ipayment_id bigint)
 RETURNS TABLE(check_seq bigint, check_num text, check_order bigint, payee_id bigint, payee_name text, payee_city text, payee_state text, payee_zip text, vehicles bigint, check_amount numeric)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT row_number() OVER (ORDER BY Q.check_order, Q.payee_name, Q.payee_city, Q.payee_state, Q.payee_zip, Q.payee_id),
           Q.check_num, Q.check_order, Q.payee_id, Q.payee_name, Q.payee_city, Q.payee_state, Q.payee_zip, Q.vehicles,
           Q.check_amount
    FROM (
        SELECT NULL::text AS check_num, NULL::bigint AS check_order, O.payee_id, P.name::text AS payee_name,
               P.city::text AS payee_city, P.state::text AS payee_state, P.zip::text AS payee_zip,
               count(DISTINCT O.inventory_id) AS vehicles, sum(O.amount) AS check_amount
        FROM (SELECT R.*, CASE ikind WHEN 'TOWING' THEN R.tower_id ELSE R.dest_yard_id END AS payee_id
              FROM vw_pl_tow_run_open R) O
        JOIN (SELECT 'TOWING' AS kind, C.id, C.name, C.city, C.state, C.zip FROM pl_company C
              UNION ALL
              SELECT 'REIMBURSE', Y.id, Y.name, Y.city, Y.state, Y.zip FROM pl_location Y) P
          ON P.kind = ikind AND P.id = O.payee_id
        WHERE ipayment_id = 0 AND O.pool_id = ipool_id
          AND O.payee_id = ANY (cast(string_to_array(iids, ',') AS integer[]))
          AND O.delivery_day <= to_date(iend_date, 'DD-MON-YYYY')
          AND (iitem = 0 OR (iitem = 1 AND O.not_vehicle = 0) OR (iitem = 2 AND O.not_vehicle = 1))
          AND CASE ikind
              WHEN 'TOWING' THEN O.paid_payment_id = 0
                  AND (ilocation = 0 OR O.dest_yard_id = ilocation OR (ilocation = -11 AND O.dest_network <= 0)
                       OR (ilocation = -22 AND O.dest_network > 0))
              ELSE O.reimbursment_payment_id = 0 AND O.location_id = ilocation AND O.dest_yard_id <> O.location_id
                  AND O.sale_date IS NOT NULL
              END
        GROUP BY O.payee_id, P.name, P.city, P.state, P.zip
        UNION ALL
        SELECT V.check_num, V.check_order, V.payee_id, V.payee_name, V.payee_city, V.payee_state, V.payee_zip, V.vehicles,
               V.check_amount
        FROM vw_pl_tow_run_checks V
        WHERE V.kind = ikind AND V.payment_id = ipayment_id AND ipayment_id > 0
    ) Q
    ORDER BY 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_tow_run_check_list(ikind text, iids text, iitem bigint, ilocation bigint, ipool_id integer, iend_date text, ipayment_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_run_check_list(ikind text, iids text, iitem bigint, ilocation bigint, ipool_id integer, iend_date text, ipayment_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_run_check_list(ikind text, iids text, iitem bigint, ilocation bigint, ipool_id integer, iend_date text, ipayment_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_run_check_list(ikind text, iids text, iitem bigint, ilocation bigint, ipool_id integer, iend_date text, ipayment_id bigint) TO zelto_user;
