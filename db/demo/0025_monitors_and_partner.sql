-- Demo: two scheduled jobs for the sessions monitor, and a partner network with a yard of the
-- DEMO pool and a few queued messages for the partner exchange monitor. The partner's passwords
-- are left empty: an administrator types them in the monitor, where they are stored encrypted.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_jobs (last_date, next_date, job_interval, what)
SELECT v.last_date, v.next_date, v.job_interval, v.what
FROM (VALUES (trunc(sysdate()) - interval '1 day' + interval '2 hours', trunc(sysdate()) + interval '2 hours',
              'trunc(sysdate) + 1 + 2/24', 'pkg_brenlow.process_xml_comments();'),
             (sysdate() - interval '5 minutes', sysdate() + interval '10 minutes',
              'sysdate + 15/1440', 'pkg_brenlow.process_xml_in(0);')) AS v (last_date, next_date, job_interval, what)
WHERE NOT EXISTS (SELECT 1 FROM app_jobs);

INSERT INTO pl_network (name, url, namespace, webservice)
SELECT 'AIMS', 'https://partner.example/aims/service', 'urn:aims', 'AimsExchange'
WHERE NOT EXISTS (SELECT 1 FROM pl_network WHERE name = 'AIMS');

INSERT INTO pl_network_yards (network_id, nationalyardid, name, pool_id, in_username)
SELECT n.id, 'NY-DEMO-1', 'Demo yard at the partner', p.id, 'aims-demo'
FROM pl_network n, pl_pool p
WHERE n.name = 'AIMS' AND p.code = 'DEMO'
  AND NOT EXISTS (SELECT 1 FROM pl_network_yards WHERE nationalyardid = 'NY-DEMO-1');

INSERT INTO xml_fromweb (webpage, data)
SELECT 'assignment',
       '&lt;soap:Envelope&gt;&lt;XMLDATA&gt;&lt;Assignment&gt;&lt;NetworkRequest&gt;ASSIGN&lt;/NetworkRequest&gt;'
       '&lt;NationalYardID&gt;NY-DEMO-1&lt;/NationalYardID&gt;&lt;AltStockNumber&gt;AIMS-0001&lt;/AltStockNumber&gt;'
       '&lt;/Assignment&gt;&lt;/XMLDATA&gt;&lt;/soap:Envelope&gt;'
WHERE NOT EXISTS (SELECT 1 FROM xml_fromweb);
