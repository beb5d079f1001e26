-- Demo: the address book of the demo pool (a body shop, a tow lot and a residence), a partner
-- yard of an outside auction company, and assignment plans: Sunshine Mutual's Florida vehicles
-- go to the Lakeland yard first, then Plant City; Gulf Coast's newer vehicles to the partner
-- yard; all other vendors' vehicles to Lakeland. Sunshine Mutual asks for the policy number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_address_book (pool_id, business_location, name, contact, address, city, state, county, zip,
                             phone_business, phone_home, xstreets, directions)
SELECT p.id, v.business, v.name, v.contact, v.address, v.city, 'FL', v.county, v.zip, v.phone_business, v.phone_home,
       v.xstreets, v.directions
FROM (VALUES
    (1, 'Bayshore Collision Center', 'Luis Ortega', '3120 W Kennedy Blvd', 'Tampa', 'Hillsborough', '33609',
     '(813) 555-0131', NULL, 'Kennedy Blvd and Lois Ave', 'Rear lot, gate code 4411'),
    (1, 'Polk County Tow Lot', 'Dana Whitfield', '2200 Recker Hwy', 'Winter Haven', 'Polk', '33880',
     '(863) 555-0132', NULL, 'Recker Hwy and Ave T', 'Ask at the office window'),
    (0, 'Marisol Vega', 'Marisol Vega', '48 Palm Crest Dr', 'Brandon', 'Hillsborough', '33511',
     NULL, '(813) 555-0133', 'Palm Crest and Bloomingdale', 'Driveway on the left')
) AS v (business, name, contact, address, city, county, zip, phone_business, phone_home, xstreets, directions)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_location (pool_id, name, short_name, phone, address1, city, state, zip, default_location, network_pool,
                         show_on_web, timezone_offset)
SELECT p.id, 'Partner Auction Orlando', 'IAA ORL', '(407) 555-0160', '4201 Partner Way', 'Orlando', 'FL', '32824', 0,
       1, 0, 0
FROM pl_pool p
WHERE p.code = 'DEMO';

UPDATE pl_company SET require_policy_number = 1 WHERE code = 'SMI' AND is_vendor = 1;

INSERT INTO pl_rba (vendor_id, matching_order, active, startdate, plan_code, plan_name)
SELECT v.vendor, v.matching_order, 1, trunc(sysdate()) - 30, v.code, v.name
FROM (VALUES
    ((SELECT id FROM pl_company WHERE code = 'SMI' AND is_vendor = 1), 0, 'SMI-FL', 'Sunshine Mutual Florida'),
    ((SELECT id FROM pl_company WHERE code = 'GCA' AND is_vendor = 1), 0, 'GCA-NEW', 'Gulf Coast newer vehicles'),
    ((SELECT -vendor_domain_id FROM pl_pool WHERE code = 'DEMO'), 99, 'ALL', 'All vendors')
) AS v (vendor, matching_order, code, name);

INSERT INTO pl_rba_location (pl_rba_id, instate_list)
SELECT id, 'FL' FROM pl_rba WHERE plan_code = 'SMI-FL';
INSERT INTO pl_rba_vehicle (pl_rba_id, agemax, not_nicb_list)
SELECT id, 8, 'Boat,Trailer' FROM pl_rba WHERE plan_code = 'GCA-NEW';

INSERT INTO pl_rba_yard (pl_rba_id, seq_order, yard_id)
SELECT r.id, v.seq_order, l.id
FROM (VALUES ('SMI-FL', 1, 'LKM'), ('SMI-FL', 2, 'PCY'), ('GCA-NEW', 1, 'IAA ORL'), ('ALL', 1, 'LKM')) AS v (plan, seq_order, yard)
JOIN pl_rba r ON r.plan_code = v.plan
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard;

-- Dispatch: the tow companies answer by mail and fax, the pool faxes through its mail-to-fax
-- service, and a company-less agreement row offers every tow company of the domain for the
-- vehicles in Pasco county.
UPDATE pl_company SET email = 'dispatch@baytowing.example.com', fax = '(813) 555-0181'
WHERE code = 'BTR' AND company_type_id = 13 AND email IS NULL;
UPDATE pl_company SET email = 'calls@bayareawreckers.example.com', fax = '(813) 555-0182'
WHERE code = 'T02' AND email IS NULL;
UPDATE pl_pool SET fax_suffix = '@fax.demo.example.com' WHERE code = 'DEMO' AND fax_suffix IS NULL;
INSERT INTO pl_tow_agreement_detail (tow_agreement_id, towerpayment, ispreferred, statecode, county, zip,
                                     destination_location_id, tow_company_id)
SELECT a.id, 90.00, 0, 'FL', 'Pasco', NULL, 0, NULL
FROM pl_tow_agreement a
WHERE a.agreementname = 'Bay Towing Rates';
