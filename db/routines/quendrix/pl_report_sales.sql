-- after: 0043_car_editor
-- The vehicles offered at the pool's auctions between two days ("DD-MON-YYYY"; no last day: the
-- first day only) as a report's dialog chose them. A NULL choice was not asked and takes every
-- row; the vendor choice is one of the dialog's predicates, items and parties "0", "1" or "0,1"
-- (an empty text takes none); company type, sale line and auction 0 take every one; the yard as
-- pl_report_yard_match reads it. The days bound the auction's time itself (a day is from its
-- midnight to the next), which the planner can estimate, where a truncated time it cannot.
CREATE OR REPLACE FUNCTION quendrix.pl_report_sales(pool integer, from_day text, to_day text, predicate text, items text, parties text, vendor_type integer, yard bigint, saleline bigint, auction bigint)
 RETURNS SETOF vw_pl_report_sale
 LANGUAGE sql
 STABLE
AS $function$
    SELECT V.*
    FROM quendrix.vw_pl_report_sale V
    WHERE V.pool_id = pool
      AND (auction IS NOT NULL AND auction <> 0 AND V.auction_id = auction
           OR (auction IS NULL OR auction = 0)
              AND V.auction_date >= oracle.to_date(nullif(from_day, ''), 'DD-MON-YYYY')
              AND V.auction_date < coalesce(oracle.to_date(nullif(to_day, ''), 'DD-MON-YYYY'),
                                            oracle.to_date(nullif(from_day, ''), 'DD-MON-YYYY')) + interval '1 day')
      AND (predicate IS NULL OR V.filing_id IN (SELECT quendrix.pl_report_offices(predicate)))
      AND (items IS NULL OR V.not_vehicle = ANY (cast(pg_catalog.string_to_array(nullif(items, ''), ',') AS integer[])))
      AND (parties IS NULL OR V.third_party = ANY (cast(pg_catalog.string_to_array(nullif(parties, ''), ',') AS integer[])))
      AND (vendor_type IS NULL OR vendor_type = 0 OR V.company_type_id = vendor_type)
      AND quendrix.pl_report_yard_match(yard, V.location_id, V.network_pool)
      AND (saleline IS NULL OR saleline = 0 OR V.sale_line_id = saleline)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_sales(pool integer, from_day text, to_day text, predicate text, items text, parties text, vendor_type integer, yard bigint, saleline bigint, auction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_sales(pool integer, from_day text, to_day text, predicate text, items text, parties text, vendor_type integer, yard bigint, saleline bigint, auction bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_sales(pool integer, from_day text, to_day text, predicate text, items text, parties text, vendor_type integer, yard bigint, saleline bigint, auction bigint) TO zelto_user;
