-- after: 1000_report_totals_and_past_dates
CREATE OR REPLACE FUNCTION quendrix.pl_report_sale_results(pool integer, from_day text, items text, vendor_type integer)
 RETURNS TABLE(auction_code character varying, auction_date timestamp without time zone, sale_line_name character varying, offered bigint, sold bigint, no_sale bigint, on_call bigint, sale_total numeric, acv_total numeric, average_sale numeric, recovery_rate numeric, sale_of_acv_total numeric)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog'
AS $function$
    SELECT V.auction_code, V.auction_date, V.sale_line_name, count(*), count(*) FILTER (WHERE V.is_sold > 0),
           count(*) FILTER (WHERE V.sale_status IN ('No Sale', 'Declined', 'Not Run')),
           count(*) FILTER (WHERE V.sale_status = 'Will Call'),
           coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), 0),
           coalesce(sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0),
           round(pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0), count(*) FILTER (WHERE V.is_sold > 0)), 2),
           round(100 * pl_report_share(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0),
                                       sum(V.acv) FILTER (WHERE V.is_sold > 0 AND V.acv > 0)), 1),
           coalesce(sum(V.sale_amount) FILTER (WHERE V.is_sold > 0 AND V.acv > 0), 0)
    FROM pl_report_sales(pool, from_day, NULL, NULL, items, NULL, vendor_type, NULL, NULL, NULL) V
    GROUP BY V.auction_code, V.auction_date, V.sale_line_name
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_sale_results(pool integer, from_day text, items text, vendor_type integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_sale_results(pool integer, from_day text, items text, vendor_type integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_sale_results(pool integer, from_day text, items text, vendor_type integer) TO zelto_user;
