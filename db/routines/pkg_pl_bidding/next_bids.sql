-- after: 0068_live_bidding
-- The three next bid amounts above amt: amt plus the increments of the pool's step that covers
-- amt, or, with a split increment k switched on for the vehicle, amt plus k, 2k and 3k. Steps
-- without a second or third increment take two and three times the first; no step at all: 1.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.next_bids(ipool integer, iamt numeric, isplit integer, OUT bid1 numeric, OUT bid2 numeric, OUT bid3 numeric)
 RETURNS record
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    i1 numeric;
    i2 numeric;
    i3 numeric;
    amt numeric := greatest(coalesce(iamt, 0), 0);
BEGIN
    IF coalesce(isplit, 0) > 0 THEN
        i1 := isplit; i2 := 2 * isplit; i3 := 3 * isplit;
    ELSE
        SELECT coalesce(v.inc1, v.increment), v.inc2, v.inc3 INTO i1, i2, i3
        FROM pl_virbid_increment v
        WHERE v.pool_id = ipool AND v.min_amount <= amt AND (v.max_amount IS NULL OR amt <= v.max_amount)
        ORDER BY v.min_amount DESC
        LIMIT 1;
        i1 := coalesce(nullif(i1, 0), 1);
        i2 := coalesce(nullif(i2, 0), 2 * i1);
        i3 := coalesce(nullif(i3, 0), 3 * i1);
    END IF;
    bid1 := amt + i1; bid2 := amt + i2; bid3 := amt + i3;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.next_bids(ipool integer, iamt numeric, isplit integer, OUT bid1 numeric, OUT bid2 numeric, OUT bid3 numeric) FROM PUBLIC;
