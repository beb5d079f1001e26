-- Demo: the date of birth the demo pool gives the registration inquiry stand-in.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', '*', 'DEMO', NULL, 'DDI_DATE_OF_BIRTH', '8267/88/40');
