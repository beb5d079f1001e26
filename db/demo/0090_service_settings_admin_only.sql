-- Demo: the demo pool's outside services are the stand-in that scripts/run starts on this
-- machine (port 9203).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', '*', 'DEMO', NULL, 'TAXJAR_SALESTAX_URL', 'http://127.0.0.1:9203/salestax/'),
    ('ZELTO', '*', 'DEMO', NULL, 'ASSURESIGN_URL', 'http://127.0.0.1:9203/assuresign'),
    ('ZELTO', '*', 'DEMO', NULL, 'DDI_URL', 'http://127.0.0.1:9203/ddi');
