-- after: 0002_users_and_roles
-- The dashboard counts name the sale date apart from the vehicle's own auction date column.
CREATE OR REPLACE FUNCTION quendrix.tn_stats(idomainid integer, OUT rpresale integer, OUT runawarded integer, OUT runpaid integer, OUT rneedtransport integer, OUT rintransit integer, OUT rawaitingtitle integer, OUT rincomplete integer, OUT rpresale_stale integer, OUT runawarded_stale integer, OUT runpaid_stale integer, OUT rneedtransport_stale integer, OUT rintransit_stale integer, OUT rawaitingtitle_stale integer, OUT rincomplete_stale integer)
 RETURNS record
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
WITH states AS (
    SELECT CASE
               WHEN i.sale_date IS NOT NULL AND i.paid_date IS NULL THEN 'unpaid'
               WHEN i.sale_date IS NOT NULL THEN NULL
               WHEN i.pickup_date IS NULL AND i.dispatch_date IS NOT NULL THEN 'intransit'
               WHEN i.pickup_date IS NULL AND i.release_date IS NOT NULL THEN 'needtransport'
               WHEN i.pickup_date IS NULL THEN 'incomplete'
               WHEN a.the_date < trunc(sysdate()) THEN 'unawarded'
               WHEN i.title_state_received_date IS NULL THEN 'awaitingtitle'
               ELSE 'presale'
           END AS state,
           i.*, a.the_date AS sale_auction_date,
           p.stale_sold_but_unpaid, p.stale_ready_for_pickup, p.stale_not_released,
           p.stale_ready_for_sale, p.stale_titles
    FROM pl_inventory i
    JOIN pl_pool p ON p.id = i.pool_id
    LEFT JOIN pl_auction a ON a.id = i.auction_id
    WHERE p.vendor_domain_id = tn_stats.idomainid
      AND i.closed_date IS NULL
),
aged AS (
    SELECT s.state,
           CASE s.state
               WHEN 'unpaid' THEN s.sale_date
               WHEN 'intransit' THEN s.dispatch_date
               WHEN 'needtransport' THEN s.release_date
               WHEN 'incomplete' THEN coalesce(s.created_date, s.call_date)
               WHEN 'unawarded' THEN s.sale_auction_date
               WHEN 'awaitingtitle' THEN s.pickup_date
               WHEN 'presale' THEN s.title_state_received_date
           END AS since,
           CASE s.state
               WHEN 'unpaid' THEN s.stale_sold_but_unpaid
               WHEN 'intransit' THEN s.stale_ready_for_pickup
               WHEN 'needtransport' THEN s.stale_ready_for_pickup
               WHEN 'incomplete' THEN s.stale_not_released
               WHEN 'unawarded' THEN s.stale_ready_for_sale
               WHEN 'awaitingtitle' THEN s.stale_titles
               WHEN 'presale' THEN s.stale_ready_for_sale
           END AS stale_days
    FROM states s
    WHERE s.state IS NOT NULL
),
marked AS (
    SELECT state,
           stale_days IS NOT NULL
               AND since < sysdate()::timestamp - stale_days * interval '1 day' AS stale
    FROM aged
)
SELECT count(*) FILTER (WHERE state = 'presale')::integer,
       count(*) FILTER (WHERE state = 'unawarded')::integer,
       count(*) FILTER (WHERE state = 'unpaid')::integer,
       count(*) FILTER (WHERE state = 'needtransport')::integer,
       count(*) FILTER (WHERE state = 'intransit')::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle')::integer,
       count(*) FILTER (WHERE state = 'incomplete')::integer,
       count(*) FILTER (WHERE state = 'presale' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unawarded' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unpaid' AND stale)::integer,
       count(*) FILTER (WHERE state = 'needtransport' AND stale)::integer,
       count(*) FILTER (WHERE state = 'intransit' AND stale)::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle' AND stale)::integer,
       count(*) FILTER (WHERE state = 'incomplete' AND stale)::integer
FROM marked
$function$;
REVOKE ALL ON FUNCTION quendrix.tn_stats(idomainid integer, OUT rpresale integer, OUT runawarded integer, OUT runpaid integer, OUT rneedtransport integer, OUT rintransit integer, OUT rawaitingtitle integer, OUT rincomplete integer, OUT rpresale_stale integer, OUT runawarded_stale integer, OUT runpaid_stale integer, OUT rneedtransport_stale integer, OUT rintransit_stale integer, OUT rawaitingtitle_stale integer, OUT rincomplete_stale integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.tn_stats(idomainid integer, OUT rpresale integer, OUT runawarded integer, OUT runpaid integer, OUT rneedtransport integer, OUT rintransit integer, OUT rawaitingtitle integer, OUT rincomplete integer, OUT rpresale_stale integer, OUT runawarded_stale integer, OUT runpaid_stale integer, OUT rneedtransport_stale integer, OUT rintransit_stale integer, OUT rawaitingtitle_stale integer, OUT rincomplete_stale integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.tn_stats(idomainid integer, OUT rpresale integer, OUT runawarded integer, OUT runpaid integer, OUT rneedtransport integer, OUT rintransit integer, OUT rawaitingtitle integer, OUT rincomplete integer, OUT rpresale_stale integer, OUT runawarded_stale integer, OUT runpaid_stale integer, OUT rneedtransport_stale integer, OUT rintransit_stale integer, OUT rawaitingtitle_stale integer, OUT rincomplete_stale integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.tn_stats(idomainid integer, OUT rpresale integer, OUT runawarded integer, OUT runpaid integer, OUT rneedtransport integer, OUT rintransit integer, OUT rawaitingtitle integer, OUT rincomplete integer, OUT rpresale_stale integer, OUT runawarded_stale integer, OUT runpaid_stale integer, OUT rneedtransport_stale integer, OUT rintransit_stale integer, OUT rawaitingtitle_stale integer, OUT rincomplete_stale integer) TO zelto_user;
