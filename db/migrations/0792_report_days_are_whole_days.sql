-- The days column of the receivable and payable lists and of the lot lists counts whole calendar
-- days. Under the reports' search path a "date" keeps its time of day, so the difference came out
-- in fractions (a charge made this afternoon was "-0.57" days old on today's report and printed
-- as -1; one made yesterday afternoon printed as 0). The age columns were already by calendar day.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DO $$
DECLARE
    d record;
    stored text;
BEGIN
    FOR d IN SELECT * FROM (VALUES
        ('ReceivableFromBuyers.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('PayableReport.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('AgedReceivableReport.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('AgedReceivableFromBuyersReport.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('AgedReceivableFromBuyersARReport.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('AgedReceivableFromARReport.frf', 'PRM.day - W.owed_date::date AS DAYS',
         'cast(PRM.day AS pg_catalog.date) - cast(W.owed_date AS pg_catalog.date) AS DAYS'),
        ('InventoryPending.frf', 'cast(current_date AS date) - cast(I.call_date AS date) AS DAYS',
         'cast(current_date AS pg_catalog.date) - cast(I.call_date AS pg_catalog.date) AS DAYS'),
        ('CurrentInventory.frf', 'cast(current_date AS date) - cast(I.moved_to_lot_date AS date) AS DAYS',
         'cast(current_date AS pg_catalog.date) - cast(I.moved_to_lot_date AS pg_catalog.date) AS DAYS')
    ) AS v (file_name, old_days, new_days) LOOP
        SELECT concat_ws(E'\n', svalue, svalue1, svalue2, svalue3) INTO stored
        FROM qx_string WHERE stringtype = 18 AND skey = '*' AND sdesc = upper(d.file_name);
        IF stored IS NULL OR strpos(stored, d.old_days) = 0 THEN
            RAISE EXCEPTION 'the report text of % does not count its days as expected', d.file_name;
        END IF;
        CALL public.put_report_sql(ARRAY[d.file_name], replace(stored, d.old_days, d.new_days));
    END LOOP;
END
$$;
