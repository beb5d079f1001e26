-- Every printer usage the program prints to is in the demo pools' catalogue: labels, badge cards,
-- paper badges, car stickers and both copies of the pickup order besides the documents' usages,
-- each with the demo's "Yard Office" printer as the pool's default, from its default tray.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_printers (appid, printerusage, required, trayselect)
SELECT 4, v.usage, 1, 0
FROM (VALUES ('LabelPrinter'), ('Card_Printer'), ('Paper_Badge'), ('CarStickers'), ('PickupSheetCopy1'),
             ('PickupSheetCopy2')) AS v (usage)
WHERE NOT EXISTS (SELECT 1 FROM app_printers a WHERE a.appid = 4 AND upper(a.printerusage) = upper(v.usage));

INSERT INTO app_domain_printers (appid, domain, printerusage, printername, trayname, traycode)
SELECT 4, p.code, a.printerusage, 'Yard Office', 'Upper', 1
FROM pl_pool p
CROSS JOIN app_printers a
WHERE p.code IN ('DEMO', 'DEMOW') AND a.appid = 4
  AND NOT EXISTS (SELECT 1 FROM app_domain_printers d
                  WHERE d.appid = 4 AND d.domain = p.code AND upper(d.printerusage) = upper(a.printerusage));
