-- after: 0087_vendor_accounting_periods
-- The buyer fees of a sold vehicle, one row per fee that is set: those of its sale line, or the
-- vehicle record's buyer fee where it was sold without one. Their sum and the sale price make
-- what the buyer owes (pl_sale_total_due).
-- No search path of its own (its names are qualified): the planner then takes it into the period's
-- statements instead of calling it once a vehicle.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.buyer_fees(i pl_inventory)
 RETURNS TABLE(code text, name text, amount numeric)
 LANGUAGE sql
 STABLE
AS $function$
    SELECT F.code, F.name, F.amount
    FROM pkg_pl_accounting.sale_line(i.id, i.receipt_id) S
    CROSS JOIN LATERAL (VALUES
        (1, 'CBFEE', 'Buyer Fee', CASE WHEN S.id IS NULL THEN i.buyer_fee ELSE S.buyer_fee END),
        (2, 'CBDRAFT', 'Draft Fee', S.draft_fee), (3, 'CBMISC', 'Misc Fee', S.misc_fee),
        (4, 'CBDELIVERY', 'Delivery Fee', S.delivery_fee), (5, 'CBINTERNET', 'Internet Fee', S.internet_fee),
        (6, 'CBTAX', 'Sales Tax', S.tax_fee), (7, 'CBLATE', 'Late Fee', S.late_fee), (8, 'CBGATE', 'Gate Fee', S.gate_fee),
        (9, 'CBLOAD', 'Load Fee', S.load_fee), (10, 'CBSTORAGE', 'Storage Fee', S.storage_fee),
        (11, 'CBRENEGE', 'Renege Fee', S.renege_fee), (12, 'CBTITLE', 'Title Fee', S.title_fee)
    ) AS F (n, code, name, amount)
    WHERE coalesce(F.amount, 0) <> 0
    ORDER BY F.n
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.buyer_fees(i pl_inventory) FROM PUBLIC;
