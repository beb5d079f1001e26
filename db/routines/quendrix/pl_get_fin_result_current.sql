-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_get_fin_result_current(iid numeric)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT nvl((
        SELECT CASE WHEN I.vendor_paid_date IS NOT NULL THEN 0.00
                    ELSE nvl(I.bid_paid, 0.00)
                         - CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                                THEN (SELECT nvl(sum(C.amount), 0.00) FROM pl_inventory_charges C WHERE C.inventory_id = I.id)
                                     - (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0.00)
                                        FROM pl_vendor_payment P
                                        WHERE P.inventory_id = I.id AND P.pool_id = I.pool_id AND P.type = 2)
                                ELSE 0.00 END
               END
        FROM pl_inventory I
        LEFT JOIN pl_orgbox F ON F.id = I.filing_id
        LEFT JOIN pl_company VC ON VC.id = F.company_id
        WHERE I.id = iid), 0.00)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_fin_result_current(iid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_fin_result_current(iid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_fin_result_current(iid numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_fin_result_current(iid numeric) TO zelto_user;
