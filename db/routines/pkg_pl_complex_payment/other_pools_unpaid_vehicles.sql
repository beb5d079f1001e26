-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.other_pools_unpaid_vehicles(ibuyer_id bigint)
 RETURNS TABLE(pool_id integer, pool_name character varying, sale_date timestamp without time zone, ctrl_num bigint, year integer, make character varying, model character varying, color character varying, vin character varying, bid_paid numeric, buyer_fee numeric, draft_fee numeric, misc_fee numeric, tax_fee numeric, delivery_fee numeric, internet_fee numeric, late_fee numeric, gate_fee numeric, load_fee numeric, storage_fee numeric, renege_fee numeric, title_fee numeric, total_fees numeric, total_amount numeric)
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH here AS (
        SELECT P.id, P.buyer_domain_id FROM pl_pool P WHERE P.id = session_pool_id()
    ), buyer AS (
        SELECT O.id, O.company_id, nvl(C.company_type_id, 0) = 12 AS public_buyers
        FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id JOIN here H ON C.domain_id = H.buyer_domain_id
        WHERE O.id = ibuyer_id AND O.type = 6
    ), bidders AS (
        SELECT B.id FROM buyer B WHERE B.public_buyers
        UNION
        SELECT O.id FROM buyer B JOIN pl_orgbox O ON O.company_id = B.company_id AND O.type = 6 WHERE NOT B.public_buyers
    ), vehicles AS (
        SELECT I.*, P.short_name,
               nvl(I.buyer_fee, 0) + nvl(I.draft_fee, 0) + nvl(I.misc_fee, 0) + nvl(I.tax_fee, 0) + nvl(I.delivery_fee, 0)
               + nvl(I.internet_fee, 0) + nvl(I.late_fee, 0) + nvl(I.gate_fee, 0) + nvl(I.load_fee, 0) + nvl(I.storage_fee, 0)
               + nvl(I.renege_fee, 0) + nvl(I.title_fee, 0) AS fees
        FROM pl_inventory I
        JOIN pl_pool P ON P.id = I.pool_id
        JOIN here H ON P.buyer_domain_id = H.buyer_domain_id AND P.id <> H.id
        WHERE I.sale_date IS NOT NULL AND I.paid_date IS NULL AND nvl(I.action_pending, 0) > 0
          AND I.buyer_id IN (SELECT id FROM bidders)
    )
    SELECT V.pool_id::integer, V.short_name::varchar, V.sale_date::timestamp, V.ctrl_num::bigint, V.year::integer,
           V.make::varchar, V.model::varchar, V.color::varchar, V.vin::varchar, V.bid_paid::numeric, V.buyer_fee::numeric,
           V.draft_fee::numeric, V.misc_fee::numeric, V.tax_fee::numeric, V.delivery_fee::numeric, V.internet_fee::numeric,
           V.late_fee::numeric, V.gate_fee::numeric, V.load_fee::numeric, V.storage_fee::numeric, V.renege_fee::numeric,
           V.title_fee::numeric, V.fees::numeric, (nvl(V.bid_paid, 0) + V.fees)::numeric
    FROM vehicles V
    ORDER BY V.pool_id, V.sale_date
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.other_pools_unpaid_vehicles(ibuyer_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.other_pools_unpaid_vehicles(ibuyer_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.other_pools_unpaid_vehicles(ibuyer_id bigint) TO zelto_user;
