-- What a vendor owes on an unsold vehicle is its charges less what the vendor paid for it (its
-- prepaids and any payment on its result, net of money paid back to the vendor), as the
-- vehicle's proceeds count them: a vehicle whose charges the vendor has paid owes nothing and
-- leaves the receivable reports, and a part payment shows as a credit line beside the charges.
-- The receivable reports from vendors count the charges apart from those payments.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_owed: its current text is db/routines/quendrix/vw_pl_report_owed.sql

-- The per-vehicle receivable counts the vehicle's charges, not the vendor's payments beside them.
DO $$
DECLARE
    stored text;
BEGIN
    SELECT concat_ws(E'\n', svalue, svalue1, svalue2, svalue3) INTO stored
    FROM qx_string WHERE stringtype = 18 AND skey = '*' AND sdesc = 'RECEIVABLEREPORT.FRF';
    IF stored IS NULL OR strpos(stored, 'count(*) AS CHARGES') = 0 THEN
        RAISE EXCEPTION 'the report text of ReceivableReport.frf does not count its charges as expected';
    END IF;
    CALL public.put_report_sql(ARRAY['ReceivableReport.frf'],
                               replace(stored, 'count(*) AS CHARGES', 'count(*) FILTER (WHERE NOT W.vendor_payment) AS CHARGES'));
END
$$;
