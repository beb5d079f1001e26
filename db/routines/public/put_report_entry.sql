-- after: 0001_base
-- One catalogue row, replacing the row of that component name. Named arguments with defaults,
-- so that a row names only what it sets:
--   CALL public.put_report_entry('REGULAR', 1010, 'Auction Reports > Clerk''s List', 'CarsforNextAuction1',
--        report_file => 'CarsForNextAuction.frf', title => 'Clerks List for Auctions on %s',
--        title_args => '{start_date}', dialog => 'Clerk List', start_date => 'next_auction',
--        sale_line => true, items => true);
CREATE OR REPLACE PROCEDURE public.put_report_entry(IN menu text, IN pos integer, IN menu_path text, IN component_name text, IN report_file text DEFAULT NULL::text, IN title text DEFAULT NULL::text, IN title_args text[] DEFAULT '{}'::text[], IN dialog text DEFAULT NULL::text, IN vendor integer DEFAULT 0, IN start_date text DEFAULT NULL::text, IN end_date text DEFAULT NULL::text, IN sale_line boolean DEFAULT false, IN auction boolean DEFAULT false, IN items boolean DEFAULT false, IN parties boolean DEFAULT false, IN company_type boolean DEFAULT false, IN yard boolean DEFAULT false, IN totals_only boolean DEFAULT false, IN output integer DEFAULT 1, IN sort_label text DEFAULT NULL::text, IN sorts text[] DEFAULT '{}'::text[], IN extra_params text[] DEFAULT '{}'::text[], IN memos text DEFAULT 'TWO'::text, IN detail_query boolean DEFAULT false, IN click text DEFAULT NULL::text, IN action text DEFAULT NULL::text, IN hint text DEFAULT NULL::text, IN enabled boolean DEFAULT true)
 LANGUAGE sql
 SET search_path TO 'quendrix', 'pg_catalog'
AS $procedure$
    DELETE FROM quendrix.app_report_catalog C WHERE C.component_name = put_report_entry.component_name;
    INSERT INTO quendrix.app_report_catalog (menu, position, menu_path, component_name, enabled, hint, action_name,
        click_target, report_file, title_format, title_args, dialog_caption, vendor_choice, start_date, end_date,
        sale_line, auction, items, parties, company_type, yard, totals_only, output, sort_label, sorts, extra_params,
        memo_style, detail_query)
    VALUES (put_report_entry.menu, put_report_entry.pos, put_report_entry.menu_path,
        put_report_entry.component_name, put_report_entry.enabled, put_report_entry.hint, put_report_entry.action,
        put_report_entry.click, put_report_entry.report_file, put_report_entry.title, put_report_entry.title_args,
        put_report_entry.dialog, put_report_entry.vendor, put_report_entry.start_date, put_report_entry.end_date,
        put_report_entry.sale_line, put_report_entry.auction, put_report_entry.items, put_report_entry.parties,
        put_report_entry.company_type, put_report_entry.yard, put_report_entry.totals_only, put_report_entry.output,
        put_report_entry.sort_label, put_report_entry.sorts, put_report_entry.extra_params, put_report_entry.memos,
        put_report_entry.detail_query);
$procedure$;
REVOKE ALL ON PROCEDURE public.put_report_entry(IN menu text, IN pos integer, IN menu_path text, IN component_name text, IN report_file text, IN title text, IN title_args text[], IN dialog text, IN vendor integer, IN start_date text, IN end_date text, IN sale_line boolean, IN auction boolean, IN items boolean, IN parties boolean, IN company_type boolean, IN yard boolean, IN totals_only boolean, IN output integer, IN sort_label text, IN sorts text[], IN extra_params text[], IN memos text, IN detail_query boolean, IN click text, IN action text, IN hint text, IN enabled boolean) FROM PUBLIC;
