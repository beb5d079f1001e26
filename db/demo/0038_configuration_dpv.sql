-- Demo: the representatives report to their company's office, and the demo pool runs direct
-- purchases with a buyer, a representative and that representative's office (no password: an
-- administrator sets one on the DPV page).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
SELECT office.id, rep.id
FROM pl_orgbox rep
JOIN pl_orgbox office ON office.company_id = rep.company_id AND office.type = 1
WHERE rep.type = 3
ON CONFLICT DO NOTHING;

UPDATE pl_pool p
SET dpv = 1,
    dpv_buyer_id = (SELECT o.id FROM pl_orgbox o WHERE o.type = 6 AND o.name = 'Grace Okafor'),
    dpv_adjuster_id = (SELECT o.id FROM pl_orgbox o WHERE o.type = 3 AND o.name = 'Priya Raman'),
    dpv_filing_id = (SELECT o.id FROM pl_orgbox o WHERE o.type = 1 AND o.name = 'Sunshine Mutual - Tampa Claims Office')
WHERE p.code = 'DEMO';
