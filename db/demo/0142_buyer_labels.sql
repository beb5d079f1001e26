-- Buyer label forms for the Buyers tab's "Labels" menu. The buyer label's data names its
-- columns once, so a label for one bidder ("id = :assignment_id") is not ambiguous between
-- the bidder and its company.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_label_type
SET field_list = '{NAME},{COMPANY_NAME},{CODE},{ADDRESS1},{CITY},{STATE},{ZIP}',
    query_text = 'select * from (select o.id, o.name, c.name as company_name, c.code, o.address1, o.city, o.state, o.zip '
                 'from pl_orgbox o join pl_company c on c.id = o.company_id) b where :assignment'
WHERE name = 'Buyer';

INSERT INTO pl_label (pool_id, name, macro, label_type_id, skip_blank_lines, number_of_copies)
SELECT p.id, v.name, v.macro, t.id, v.skip_blank_lines, v.copies
FROM (VALUES
    ('Buyer Address Label',
     E'//**LabelMap\r\nLeft=8,Top=6,Width=300,Height=22,"Caption={NAME}",FontSize=12,Bold=1\r\n'
     'Left=8,Top=30,Width=300,Height=18,"Caption={COMPANY_NAME} #{CODE}"\r\n'
     'Left=8,Top=50,Width=300,Height=18,"Caption={ADDRESS1}"\r\n'
     'Left=8,Top=70,Width=300,Height=18,"Caption={CITY}, {STATE} {ZIP}"', 0, 1),
    ('Buyer Folder Label', E'{COMPANY_NAME}\n#{CODE}\n{NAME}', 1, 2)
) AS v (name, macro, skip_blank_lines, copies)
JOIN pl_label_type t ON t.name = 'Buyer'
CROSS JOIN pl_pool p
WHERE p.code IN ('DEMO', 'DEMOW');
