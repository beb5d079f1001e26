-- after: 0117_company_ar_payments
-- What the vendor of a vehicle gets from an advance run: the bid, plus the vendor payments it
-- made to the pool (proceeds, prepaids, losses), less every charge; the bid alone for a vendor
-- paid the sale amount.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_proceeds(iinventory_id bigint)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT nvl(I.bid_paid, 0)
           + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                  THEN (SELECT coalesce(sum(P.amount), 0) FROM pl_vendor_payment P
                        WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3))
                       - (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id)
                  ELSE 0 END
    FROM pl_inventory I
    LEFT JOIN pl_orgbox O ON O.id = I.filing_id
    LEFT JOIN pl_company VC ON VC.id = O.company_id
    WHERE I.id = iinventory_id AND I.pool_id = session_pool_id()
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_proceeds(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_proceeds(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_proceeds(iinventory_id bigint) TO zelto_user;
