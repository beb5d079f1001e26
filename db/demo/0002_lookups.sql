-- Demo: string-table lists, picture sizes, PDF forms, label forms, company types and ZIP codes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Auction types (12), drivers (13), vehicle comment templates (16), internal statuses (20):
-- lists of each pool, keyed by its code.
INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1)
SELECT v.stringtype, p.code, v.sdesc, v.svalue, v.svalue1
FROM (VALUES
    (12, 'Regular', NULL, NULL),
    (12, 'Dealer Only', NULL, NULL),
    (12, 'DIRECT SALE', NULL, NULL),
    (12, 'NETWORK SALE', NULL, NULL),
    (13, 'Ray Castillo', NULL, NULL),
    (13, 'Tom Becker', NULL, NULL),
    (16, 'Keys In Office', 'Keys are in the yard office.', 'Yard'),
    (16, 'No Keys', 'Vehicle arrived without keys.', 'Yard'),
    (16, 'Title Requested', 'Title requested from the vendor.', 'Titles'),
    (16, 'Title Received', 'Title received and checked.', 'Titles'),
    (20, 'Awaiting Inspection', NULL, NULL),
    (20, 'Ready For Photos', NULL, NULL),
    (20, 'Hold For Vendor', NULL, NULL)
) AS v (stringtype, sdesc, svalue, svalue1)
CROSS JOIN pl_pool p
WHERE p.code IN ('DEMO', 'DEMOW');

-- Title types (21) of the buyer domain, keyed by the domain id.
INSERT INTO qx_string (stringtype, skey, sdesc)
SELECT 21, d.id::text, v.sdesc
FROM (VALUES ('Clear'), ('Salvage'), ('Certificate Of Destruction')) AS v (sdesc)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Buyers';

-- Licence types (22) of the buyer domain: svalue lists the title types each may buy, as state
-- code and title type id; their badge colour and priority (23) are keyed by the type's id.
INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT 22, d.id::text, v.sdesc,
       (SELECT string_agg('FL(' || t.id || ')', ',' ORDER BY t.id)
        FROM qx_string t
        WHERE t.stringtype = 21 AND t.skey = d.id::text AND t.sdesc = ANY (v.title_types))
FROM (VALUES
    ('Dealer License', ARRAY['Clear', 'Salvage']),
    ('Dismantler License', ARRAY['Salvage', 'Certificate Of Destruction']),
    ('Export License', ARRAY['Clear'])
) AS v (sdesc, title_types)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO qx_string (stringtype, skey, sdesc, svalue)
SELECT 23, t.id::text, v.colour, v.priority
FROM (VALUES
    ('Dealer License', 'Green', '0'),
    ('Dismantler License', 'Yellow', '1'),
    ('Export License', 'Blue', '2')
) AS v (license, colour, priority)
JOIN qx_string t ON t.stringtype = 22 AND t.sdesc = v.license;

-- Map (24) and driving-direction (25) sites for every pool.
INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES
    (24, '*', 'OpenStreetMap', 'https://www.openstreetmap.org/search?query=%s+%s+%s+%s'),
    (25, '*', 'OpenStreetMap', 'https://www.openstreetmap.org/directions?from=%s+%s+%s&to=%s+%s+%s');

-- The spreadsheet exports (28) of the "XLS Export Reports" menu, with the menu names, hints and
-- group (29, keyed by the export's id) of two of them. Pool DEMO's take the dates and the vendor
-- choice (its :predicate written into the text), and one writes no header row; every pool has
-- the buyer list, without a 29 row (its name is its caption); DEMOW has one of its own.
INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1) VALUES
    (28, 'DEMO', 'VehiclesPickedUp',
     'select I.ctrl_num, I.year, I.make, I.model, I.vin, to_char(I.pickup_date, ''MM/DD/YYYY'') as picked_up, L.name as yard '
     'from pl_inventory I left join pl_location L on L.id = I.location_id where I.pool_id = :pool_id '
     'and I.filing_id in (:predicate) and I.pickup_date >= to_date(:start_date, ''DD-MON-YYYY'') '
     'and I.pickup_date < to_date(:end_date, ''DD-MON-YYYY'') + 1 order by I.pickup_date, I.ctrl_num', NULL),
    (28, 'DEMO', 'YardCounts',
     'select L.id, L.name, count(I.id) as vehicles from pl_location L left join pl_inventory I on I.location_id = L.id '
     'and I.pickup_date is not null and I.sale_date is null and I.closed_date is null where L.pool_id = :pool_id '
     'group by L.id, L.name order by L.name', 'NO_COLUMN_NAMES'),
    (28, '*', 'BuyerList',
     'select C.code as buyer_num, C.name, C.city, C.state, C.phone from pl_company C join pl_pool P '
     'on P.buyer_domain_id = C.domain_id where P.id = :pool_id order by C.name', NULL),
    (28, 'DEMOW', 'WestOnly',
     'select ctrl_num, year, make, model from pl_inventory where pool_id = :pool_id and sale_date is null order by ctrl_num',
     NULL);
INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue2)
SELECT 29, q.id::text, v.name, v.hint, v.grp
FROM (VALUES
    ('VehiclesPickedUp', 'Vehicles Picked Up', 'The vehicles picked up between two days, by vendor', 'Inventory'),
    ('YardCounts', 'Yard Counts', 'The vehicles on each yard, without a header row', 'Inventory')
) AS v (sdesc, name, hint, grp)
JOIN qx_string q ON q.stringtype = 28 AND q.sdesc = v.sdesc;

INSERT INTO pl_picture_size (description, width, height, jpeg_quality) VALUES
    ('Small (640 x 480)', 640, 480, 70),
    ('Medium (1024 x 768)', 1024, 768, 80),
    ('Large (1600 x 1200)', 1600, 1200, 85);
UPDATE pl_pool
SET img_default_size_id = (SELECT id FROM pl_picture_size WHERE width = 1024),
    img_max_size_id = (SELECT id FROM pl_picture_size WHERE width = 1600)
WHERE code IN ('DEMO', 'DEMOW');

INSERT INTO pl_form_type (formdesc, sort_order) VALUES
    ('Title Forms', 1),
    ('Sale Documents', 2),
    ('Tax Forms', 3);
INSERT INTO pl_form (form_type_id, formname, filename, formhint)
SELECT t.id, v.formname, v.filename, v.formhint
FROM (VALUES
    ('Title Forms', 'Application For Certificate Of Title', 'TITLE_APP', 'State application for a certificate of title'),
    ('Title Forms', 'Power Of Attorney', 'POA', 'Power of attorney for title transfer'),
    ('Sale Documents', 'Bill Of Sale', 'BILL_OF_SALE', 'Bill of sale for the buyer'),
    ('Sale Documents', 'Odometer Disclosure', 'ODOMETER', 'Odometer disclosure statement'),
    ('Tax Forms', 'Resale Certificate', 'RESALE_CERT', 'Dealer resale certificate')
) AS v (form_type, formname, filename, formhint)
JOIN pl_form_type t ON t.formdesc = v.form_type;
INSERT INTO pl_pool_form (pool_id, form_id, support_level, sort_order)
SELECT p.id, f.id, 1, row_number() OVER (PARTITION BY p.id, f.form_type_id ORDER BY f.formname)
FROM pl_pool p
CROSS JOIN pl_form f
WHERE p.code = 'DEMO' OR (p.code = 'DEMOW' AND f.filename IN ('BILL_OF_SALE', 'TITLE_APP'));

INSERT INTO pl_label_type (name, field_list, query_text) VALUES
    ('Vehicle', '{CTRL_NUM},{YEAR},{MAKE},{MODEL},{VIN},{COLOR}',
     'select id, ctrl_num, year, make, model, vin, color from pl_inventory where pool_id = :pool_id and :assignment'),
    ('Buyer', '{NAME},{COMPANY_NAME},{CODE}',
     'select o.id, o.name, c.name as company_name, c.code from pl_orgbox o join pl_company c on c.id = o.company_id where :assignment');
INSERT INTO pl_label (pool_id, name, macro, label_type_id, skip_blank_lines, number_of_copies)
SELECT p.id, v.name, v.macro, t.id, v.skip_blank_lines, v.copies
FROM (VALUES
    -- The file label goes to the label printer: the stock number as the vehicle barcode, then
    -- in large print, the vehicle and its VIN.
    ('Vehicle', 'File Label',
     E'//**LabelMap\r\n'
     'Left=10,Top=5,Width=360,Height=50,"Caption={CTRL_NUM}",PrintType=1,"Picture=",Frame=0,BackgroundFill=0,FontName=Arial,FontSize=10,Bold=0,Italic=0,Underline=0,Alignment=0,Layout=0\r\n'
     'Left=10,Top=60,Width=360,Height=30,"Caption={CTRL_NUM}",PrintType=0,"Picture=",Frame=0,BackgroundFill=0,FontName=Arial,FontSize=18,Bold=1,Italic=0,Underline=0,Alignment=0,Layout=0\r\n'
     'Left=10,Top=95,Width=360,Height=24,"Caption={YEAR} {MAKE} {MODEL}",PrintType=0,"Picture=",Frame=0,BackgroundFill=0,FontName=Arial,FontSize=12,Bold=0,Italic=0,Underline=0,Alignment=0,Layout=0\r\n'
     'Left=10,Top=122,Width=360,Height=24,"Caption={VIN}",PrintType=0,"Picture=",Frame=0,BackgroundFill=0,FontName=Arial,FontSize=11,Bold=0,Italic=0,Underline=0,Alignment=0,Layout=0', 1, 1),
    ('Vehicle', 'Windshield Label', E'{CTRL_NUM}\n{YEAR} {MAKE}\n{MODEL}\n{COLOR}', 1, 2),
    ('Buyer', 'Buyer Label', E'{NAME}\n{COMPANY_NAME}\n#{CODE}', 0, 1)
) AS v (label_type, name, macro, skip_blank_lines, copies)
JOIN pl_label_type t ON t.name = v.label_type
CROSS JOIN pl_pool p
WHERE p.code IN ('DEMO', 'DEMOW');

INSERT INTO pl_company_type (name) VALUES
    ('Dealer'),
    ('Dismantler'),
    ('Rebuilder'),
    ('Exporter'),
    ('Individual'),
    ('Insurance Company');

INSERT INTO zip_codes (zip, city, county, state) VALUES
    ('33801', 'Lakeland', 'Polk', 'FL'),
    ('33563', 'Plant City', 'Hillsborough', 'FL'),
    ('33602', 'Tampa', 'Hillsborough', 'FL'),
    ('33511', 'Brandon', 'Hillsborough', 'FL'),
    ('32801', 'Orlando', 'Orange', 'FL'),
    ('33101', 'Miami', 'Miami-Dade', 'FL'),
    ('32202', 'Jacksonville', 'Duval', 'FL'),
    ('30303', 'Atlanta', 'Fulton', 'GA'),
    ('10001', 'New York', 'New York', 'NY'),
    ('60601', 'Chicago', 'Cook', 'IL'),
    ('75201', 'Dallas', 'Dallas', 'TX'),
    ('90012', 'Los Angeles', 'Los Angeles', 'CA');
