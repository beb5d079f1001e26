-- after: 0087_vendor_accounting_periods
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_car_rows(iinventoryid bigint, ipoolid integer, imonth timestamp without time zone)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), i.location_id, o.company_id,
           b.company_id, 'CAR'
    FROM pl_inventory i
    LEFT JOIN pl_orgbox o ON o.id = i.filing_id
    LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
    CROSS JOIN LATERAL (
        SELECT i.sale_date, 'SALE', 'CSALE', 'Vehicle Sold', pkg_pl_accounting.sale_price(i), i.ctrl_num::text
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT i.sale_date, 'FEE', f.code, f.name, f.amount, i.ctrl_num::text
        FROM pkg_pl_accounting.buyer_fees(i) f
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT c.charge_date, 'CHARGE', 'CCHG' || c.charge_type_id, c.charge_name, c.amount, c.id::text
        FROM pl_inventory_charges c
        WHERE c.inventory_id = i.id AND c.charge_date >= imonth AND c.charge_date < imonth + interval '1 month'
          AND coalesce(c.amount, 0) <> 0
        UNION ALL
        SELECT v.the_date, 'VPAY', 'CVPAY' || coalesce(v.type, 0), coalesce(nullif(v.description, ''), 'Vendor Payment'),
               pkg_pl_accounting.vendor_payment_amount(v), coalesce(v.num, v.id::text)
        FROM pl_vendor_payment v
        WHERE v.inventory_id = i.id AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0 AND v.voided_date IS NULL
    ) AS e(trans_date, trans_type, trans_code, trans_name, amount, doc)
    WHERE i.pool_id = ipoolid
      AND (iinventoryid IS NULL OR i.id = iinventoryid)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.write_car_rows(iinventoryid bigint, ipoolid integer, imonth timestamp without time zone) FROM PUBLIC;
