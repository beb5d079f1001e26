-- The car editor's header and damage page: the NICB make codes a vehicle's make is reported
-- under, the look-up from a decoded make to its code, and the damage description computed from
-- the vehicle's damage flags.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- NICB make codes, the same for every pool.
CREATE TABLE IF NOT EXISTS pl_nicb_make (
    code varchar(4) PRIMARY KEY,
    make varchar(30) NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS pl_nicb_make_make_uk ON pl_nicb_make (upper(make));
SELECT public.restrict_to_admins('pl_nicb_make');
SELECT public.declare_owner('pl_nicb_make', 'none');
INSERT INTO pl_nicb_make (code, make) VALUES
    ('ACUR', 'Acura'), ('ALFA', 'Alfa Romeo'), ('AMER', 'American Motors'), ('ASTO', 'Aston Martin'),
    ('AUDI', 'Audi'), ('BENT', 'Bentley'), ('BMW', 'BMW'), ('BUIC', 'Buick'), ('CADI', 'Cadillac'),
    ('CHEV', 'Chevrolet'), ('CHRY', 'Chrysler'), ('DAEW', 'Daewoo'), ('DODG', 'Dodge'), ('DUCA', 'Ducati'),
    ('EAGL', 'Eagle'), ('FERR', 'Ferrari'), ('FIAT', 'Fiat'), ('FORD', 'Ford'), ('FRHT', 'Freightliner'),
    ('GEO', 'Geo'), ('GENS', 'Genesis'), ('GMC', 'GMC'), ('HD', 'Harley-Davidson'), ('HOND', 'Honda'),
    ('HUMM', 'Hummer'), ('HYUN', 'Hyundai'), ('INFI', 'Infiniti'), ('INTL', 'International'), ('ISU', 'Isuzu'),
    ('JAGU', 'Jaguar'), ('JEEP', 'Jeep'), ('KAWK', 'Kawasaki'), ('KW', 'Kenworth'), ('KIA', 'Kia'),
    ('LAMO', 'Lamborghini'), ('LNDR', 'Land Rover'), ('LEXS', 'Lexus'), ('LINC', 'Lincoln'), ('LOTU', 'Lotus'),
    ('MACK', 'Mack'), ('MASE', 'Maserati'), ('MAZD', 'Mazda'), ('MERZ', 'Mercedes-Benz'), ('MERC', 'Mercury'),
    ('MINI', 'MINI'), ('MITS', 'Mitsubishi'), ('NISS', 'Nissan'), ('OLDS', 'Oldsmobile'), ('PTRB', 'Peterbilt'),
    ('PEUG', 'Peugeot'), ('PLYM', 'Plymouth'), ('POLS', 'Polaris'), ('PONT', 'Pontiac'), ('PORS', 'Porsche'),
    ('RAM', 'Ram'), ('ROL', 'Rolls-Royce'), ('SAA', 'Saab'), ('STRN', 'Saturn'), ('SCIO', 'Scion'),
    ('SMRT', 'Smart'), ('SUBA', 'Subaru'), ('SUZI', 'Suzuki'), ('TESL', 'Tesla'), ('TOYT', 'Toyota'),
    ('TRIU', 'Triumph'), ('VOLK', 'Volkswagen'), ('VOLV', 'Volvo'), ('YAMA', 'Yamaha')
ON CONFLICT (code) DO NOTHING;
-- Routine quendrix.pl_get_nicb_make: its current text is db/routines/quendrix/pl_get_nicb_make.sql
-- Routine quendrix.get_loss_codes: its current text is db/routines/quendrix/get_loss_codes.sql
