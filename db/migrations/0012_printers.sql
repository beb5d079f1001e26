-- The printer usages of each application and the pools' default mapping of them. Every session
-- reads them at login; only administrators' sessions change them. A workstation's own mapping
-- lives in its registry and is seeded from app_domain_printers once per new location.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The logical printers documents name. required: 1 = must be set up before use; trayselect:
-- 1 = a tray must be chosen. Read in id order, which is the order the set-up window lists.
CREATE SEQUENCE seq_app_printers;
CREATE TABLE app_printers (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_printers'),
    appid integer NOT NULL REFERENCES apps (id),
    printerusage varchar(50) NOT NULL,
    required integer NOT NULL DEFAULT 1 CHECK (required IN (0, 1)),
    trayselect integer NOT NULL DEFAULT 1 CHECK (trayselect IN (0, 1))
);
CREATE UNIQUE INDEX app_printers_uk ON app_printers (appid, upper(printerusage));

-- A pool's default printer and tray for a usage; domain is the pool code in upper case.
CREATE SEQUENCE seq_app_domain_printers;
CREATE TABLE app_domain_printers (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_domain_printers'),
    appid integer NOT NULL REFERENCES apps (id),
    domain varchar(20) NOT NULL CHECK (domain = upper(domain)),
    printerusage varchar(50) NOT NULL,
    printername varchar(255) NOT NULL DEFAULT '',
    trayname varchar(100) NOT NULL DEFAULT '',
    traycode integer NOT NULL DEFAULT 15
);
CREATE UNIQUE INDEX app_domain_printers_uk ON app_domain_printers (appid, domain, upper(printerusage));

DO $$
BEGIN
    PERFORM public.restrict_to_admins('app_printers');
    PERFORM public.restrict_to_admins('app_domain_printers');
END
$$;
