-- Demo: the sign-in desk's driver licence parser for every user of the pool, the one
-- scripts/run starts beside the application server (it rewrites the port when another is used).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', '*', 'DEMO', NULL, 'DR_LIC_PARSER_URL', 'https://127.0.0.1:9204/parse');
