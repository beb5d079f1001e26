-- after: 0001_base
-- A generated pool for measuring the lists: count vehicles numbered after the pool's highest
-- stock number, spread over its yards and vendors, with a believable mix of open, sold and
-- closed ones. Only the database owner runs it (the benchmark and a developer's psql).
CREATE OR REPLACE FUNCTION public.generate_demo_vehicles(ipool integer, icount integer)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    base bigint;
    yards bigint[];
    offices bigint[];
    reps bigint[];
    makes text[] := ARRAY['FORD','TOYOTA','HONDA','CHEVROLET','NISSAN','JEEP','HYUNDAI','KIA','MAZDA','DODGE'];
    models text[] := ARRAY['F-150','CAMRY','CIVIC','MALIBU','ALTIMA','WRANGLER','SONATA','OPTIMA','CX-5','RAM 1500'];
BEGIN
    SELECT nvl(max(ctrl_num), 0) INTO base FROM pl_inventory WHERE pool_id = ipool;
    SELECT array_agg(id ORDER BY id) INTO yards FROM pl_location WHERE pool_id = ipool;
    SELECT array_agg(id ORDER BY id) INTO offices FROM pl_orgbox WHERE type = 1;
    SELECT array_agg(id ORDER BY id) INTO reps FROM pl_orgbox WHERE type = 3;
    INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, license_plate_num,
                              location_id, filing_id, adjuster_id, created_date, loss_date, pickup_date,
                              moved_to_lot_date, sale_date, paid_date, closed_date, action_pending, accepted,
                              needs_attention, lot_row, lot_slot, internal_status)
    SELECT ipool, base + g,
           'GN-' || lpad((g * 7919 % 1000000)::text, 6, '0'),
           upper(substr(md5(g::text), 1, 17)),
           2005 + g % 20,
           makes[1 + g % 10], models[1 + g % 10],
           (ARRAY['WHITE','BLACK','SILVER','RED','BLUE'])[1 + g % 5],
           'P' || lpad((g % 100000)::text, 5, '0'),
           yards[1 + g % greatest(array_length(yards, 1), 1)],
           offices[1 + g % greatest(array_length(offices, 1), 1)],
           reps[1 + g % greatest(array_length(reps, 1), 1)],
           sysdate() - (g % 1500),
           sysdate() - (g % 1500) - 3,
           sysdate() - (g % 1500) + 2,
           sysdate() - (g % 1500) + 3,
           CASE WHEN g % 3 = 0 THEN sysdate() - (g % 1500) + 30 END,
           CASE WHEN g % 6 = 0 THEN sysdate() - (g % 1500) + 33 END,
           CASE WHEN g % 6 = 0 AND g % 1500 > 60 THEN sysdate() - (g % 1500) + 50 END,
           CASE WHEN g % 6 = 0 AND g % 1500 > 60 THEN 0 ELSE 1 END,
           1, CASE WHEN g % 97 = 0 THEN 1 ELSE 0 END,
           chr(65 + g % 20), lpad((g % 300)::text, 3, '0'),
           (ARRAY['On Lot','Waiting Title','Ready For Sale','Hold'])[1 + g % 4]
    FROM generate_series(1, icount) g;
    RETURN icount;
END
$function$;
REVOKE ALL ON FUNCTION public.generate_demo_vehicles(ipool integer, icount integer) FROM PUBLIC;
