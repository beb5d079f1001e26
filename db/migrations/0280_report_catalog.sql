-- The report catalogue of the Reports window: one row per item of its two "&Reports" menus
-- (REGULAR, and WHOLECAR for pools that run whole-car auctions). The window builds both menus
-- from these rows at the first tab change after the login. Rows are written by migrations only,
-- through public.put_report_entry; docs/reports.md explains every column with examples.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE TABLE app_report_catalog (
    id serial PRIMARY KEY,
    menu varchar(8) NOT NULL CHECK (menu IN ('REGULAR', 'WHOLECAR')),
    -- Order within the menu; submenus appear where their first row is (groups in thousands).
    position integer NOT NULL,
    -- The captions below the top item joined by ' > ', the item's own last.
    menu_path varchar(300) NOT NULL CHECK (menu_path ~ '\S' AND menu_path NOT LIKE '% >  %'),
    -- The item's object name (the user restrictions find it by this name).
    component_name varchar(64) NOT NULL UNIQUE CHECK (component_name ~ '^[A-Za-z_][A-Za-z0-9_]*$'),
    enabled boolean NOT NULL DEFAULT true,
    hint varchar(200),
    -- An action of the window the item is bound to (actExceptEvents); the row with a report file
    -- or a click target defines what the action does, the others only show it.
    action_name varchar(64) CHECK (action_name ~ '^act[A-Za-z0-9_]+$'),
    -- The item of either menu that this one clicks instead of running anything of its own.
    click_target varchar(64) REFERENCES app_report_catalog (component_name) DEFERRABLE INITIALLY DEFERRED,
    report_file varchar(100) CHECK (report_file ~* '^[A-Za-z0-9_]+\.frf$'),
    -- The title as the catalogue tables write it: \r\n for a line break, %% for a percent sign,
    -- one %s per argument.
    title_format varchar(400),
    title_args text[] NOT NULL DEFAULT '{}' CHECK (title_args <@ ARRAY['start_date', 'end_date', 'vendor', 'items',
        'parties', 'yard', 'company_type', 'sale_line', 'auction', 'sort_caption']::text[]),
    dialog_caption varchar(100),
    -- 0 no vendor choice, 1 all four choices, -1 "All Vendors" and "One Vendor" only.
    vendor_choice smallint NOT NULL DEFAULT 0 CHECK (vendor_choice IN (-1, 0, 1)),
    -- The date defaults; NULL: the date is not asked.
    start_date varchar(20) CHECK (start_date IN ('next_auction', 'last_auction', 'today', 'prev_month_first',
        'prev_month_last', 'month_first', 'month_last', 'year_first')),
    end_date varchar(20) CHECK (end_date IN ('next_auction', 'last_auction', 'today', 'prev_month_first',
        'prev_month_last', 'month_first', 'month_last', 'year_first')),
    sale_line boolean NOT NULL DEFAULT false,
    auction boolean NOT NULL DEFAULT false,
    items boolean NOT NULL DEFAULT false,
    -- Asks 1st and 3rd party items; the window resets the whole filter state after such a run.
    parties boolean NOT NULL DEFAULT false,
    company_type boolean NOT NULL DEFAULT false,
    yard boolean NOT NULL DEFAULT false,
    totals_only boolean NOT NULL DEFAULT false,
    -- 1 "Report" or a file, -1 a file only, 0 no choice.
    output smallint NOT NULL DEFAULT 1 CHECK (output IN (-1, 0, 1)),
    sort_label varchar(50),
    -- Each 'caption=value'; the first is preselected.
    sorts text[] NOT NULL DEFAULT '{}' CHECK (cardinality(sorts) = 0
        OR array_to_string(sorts, chr(10)) !~ '(^|\n)[^=\n]*(\n|$)'),
    -- Each 'name:string=value', 'name:integer=value' or a source: '...=@pool.<column>|default',
    -- '...=@user.buyer_domain_id', '...=@sort|default'.
    extra_params text[] NOT NULL DEFAULT '{}' CHECK (array_to_string(extra_params, chr(10))
        ~ '^(([A-Za-z_][A-Za-z0-9_]*:(string|integer)=(@(pool\.[a-z_][a-z0-9_]*|user\.buyer_domain_id|sort)(\|[^\n]*)?|[^@\n][^\n]*|))(\n|$))*$'),
    -- TWO: Header_Center and Report_title; FOUR: with Header_Left (phone/fax) and Header_Right
    -- (web site); DAYS: TWO and MemoDays (the chosen sort value); NONE: no memos.
    memo_style varchar(4) NOT NULL DEFAULT 'TWO' CHECK (memo_style IN ('TWO', 'FOUR', 'DAYS', 'NONE')),
    detail_query boolean NOT NULL DEFAULT false,
    UNIQUE (menu, position),
    CONSTRAINT app_report_catalog_runs_or_clicks CHECK (report_file IS NULL OR click_target IS NULL),
    CONSTRAINT app_report_catalog_title_args_count CHECK (cardinality(title_args) = (length(coalesce(title_format, '')) - length(replace(coalesce(title_format, ''), '%s', ''))) / 2)
);
COMMENT ON TABLE app_report_catalog IS 'owner: none
The report catalogue of the Reports window, the same for every pool; written by migrations only.';
REVOKE ALL ON app_report_catalog FROM zelto_user, zelto_admin;
GRANT SELECT ON app_report_catalog TO zelto_user, zelto_admin;
REVOKE ALL ON SEQUENCE app_report_catalog_id_seq FROM zelto_user, zelto_admin;
-- Routine public.put_report_entry: its current text is db/routines/public/put_report_entry.sql
-- Routine quendrix.pl_report_offices: its current text is db/routines/quendrix/pl_report_offices.sql

-- Clerk's List: the vehicles of the pool's auctions on the day, in sale line and run order, with
-- room for the buyer and the amount; a sale line or all, vehicles, other items or both.
CALL public.put_report_sql(ARRAY['CarsForNextAuction.frf'], $sql$
SELECT V.auction_code, V.auction_date, coalesce(V.sale_line_name, '(No Sale Line)') AS sale_line_name,
 V.run_number, V.ctrl_num, V.year, V.make, V.model, V.color, V.vin, V.vendor_name, V.yard_name,
 V.lot_row, V.lot_slot, V.acv, V.minimum_bid
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(nullif(cast(:start_date as text), ''), 'DD-MON-YYYY') AS start_date,
 cast(:saleline_id as integer) AS saleline_id,
 cast(string_to_array(cast(:items as text), ',') as integer[]) AS items) PRM
JOIN vw_pl_auction_vehicle V ON V.pool_id = PRM.pool_id AND trunc(V.auction_date) = PRM.start_date
 AND (PRM.saleline_id = 0 OR V.sale_line_id = PRM.saleline_id)
 AND V.not_vehicle = ANY (PRM.items)
ORDER BY coalesce(V.sale_line_name, '(No Sale Line)'), V.auction_date, V.auction_code, V.seq_order, V.run_number, V.ctrl_num
$sql$);

-- Exceptional events of the pool between two days: who deleted, changed or ran what, by kind
-- of event, with the old and new amounts where the event has them.
CALL public.put_report_sql(ARRAY['ExceptionalEvents.frf'], $sql$
SELECT E.event_type, E.event_date, coalesce(U.username::text, E.db_user::text) AS user_name, I.ctrl_num,
 E.object_id, E.fee_name, E.report_code, E.report_name, E.report_params, E.old_value, E.new_value
FROM (SELECT cast(:pool_id as integer) AS pool_id,
 to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_date,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_date) PRM
JOIN pl_exception_event E ON E.pool_id = PRM.pool_id AND E.event_date >= PRM.start_date
 AND E.event_date < PRM.end_date + 1
LEFT JOIN app_users U ON U.id = E.user_id
LEFT JOIN pl_inventory I ON I.id = E.inventory_id
ORDER BY E.event_type, E.event_date, E.id
$sql$);

-- The first rows. Positions: REGULAR groups Auction Reports 1000, Inventory Reports 2000,
-- Accounting Reports 3000, Statistical Reports 4000, Internal Charges 5000, Tow Call Reports
-- 6000, Export 7000, Standard Reports 8000; WHOLECAR the same bases for its groups; within a
-- group ten times the row's place (docs/reports.md).
CALL public.put_report_entry('REGULAR', 1010, 'Auction Reports > Clerk''s List', 'CarsforNextAuction1',
    report_file => 'CarsForNextAuction.frf', title => 'Clerks List for Auctions on %s', title_args => '{start_date}',
    dialog => 'Clerk List', start_date => 'next_auction', sale_line => true, items => true);
CALL public.put_report_entry('REGULAR', 8120, 'Standard Reports > Administrative Reports > Exceptional Events',
    'ExceptionalEvents1', action => 'actExceptEvents', report_file => 'ExceptionalEvents.frf',
    title => 'Exceptional Events Report Between %s And %s', title_args => '{start_date,end_date}',
    dialog => 'Exceptional Events', start_date => 'month_first', end_date => 'today', totals_only => true);
CALL public.put_report_entry('WHOLECAR', 1010, 'Auction Reports > Clerk''s List', 'wcCarsforNextAuction1',
    click => 'CarsforNextAuction1');
CALL public.put_report_entry('WHOLECAR', 8010, 'Standard Reports > Administrative Reports > Exceptional Events',
    'wcExceptionalEvents1', action => 'actExceptEvents');
