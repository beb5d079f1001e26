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

-- The NICB make code of a make as typed or decoded: the make's own row (case and blanks
-- ignored), else a make given as its code, else the longest listed make the text begins with
-- ("Chevrolet Truck" is Chevrolet); null when none fits.
CREATE OR REPLACE FUNCTION pl_get_nicb_make(smake text, OUT snicb_make varchar)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT m.code
    FROM quendrix.pl_nicb_make m
    WHERE nullif(btrim(smake), '') IS NOT NULL
      AND (upper(m.make) = upper(btrim(smake))
           OR m.code = upper(btrim(smake))
           OR upper(btrim(smake)) LIKE upper(m.make) || ' %'
           OR upper(btrim(smake)) LIKE upper(m.make) || '-%')
    ORDER BY upper(m.make) = upper(btrim(smake)) DESC, m.code = upper(btrim(smake)) DESC, length(m.make) DESC
    LIMIT 1
$$;

-- The damage of a vehicle from its flags, as the damage names of cardamage: the short
-- description is the worst kind of damage (fire before flood before a roll, all-over and the
-- collision sides, then hail, vandalism, stripping and theft), the full one every kind in that
-- order joined by ", ". The details of collision, fire and flood count only while their kind is
-- ticked; a fire without details is "BURN". With no damage ticked the primary damage given
-- stays. Running or not does not change the damage.
CREATE OR REPLACE FUNCTION get_loss_codes(
    collision integer DEFAULT 0, front integer DEFAULT 0, right_front integer DEFAULT 0,
    left_front integer DEFAULT 0, rear integer DEFAULT 0, right_rear integer DEFAULT 0, left_rear integer DEFAULT 0,
    right_side integer DEFAULT 0, left_side integer DEFAULT 0, all_over integer DEFAULT 0,
    undercarriage integer DEFAULT 0, roll integer DEFAULT 0, fire integer DEFAULT 0, engine_burn integer DEFAULT 0,
    interior_burn integer DEFAULT 0, total_burn integer DEFAULT 0, hail integer DEFAULT 0, water integer DEFAULT 0,
    fresh_water integer DEFAULT 0, salt_water integer DEFAULT 0, theft integer DEFAULT 0, stripped integer DEFAULT 0,
    vandalized integer DEFAULT 0, operable integer DEFAULT NULL, non_operable integer DEFAULT NULL,
    primary_damage text DEFAULT NULL,
    OUT short_description varchar, OUT full_description varchar)
LANGUAGE plpgsql IMMUTABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    hit boolean := coalesce(get_loss_codes.collision, 0) <> 0;
    burn boolean := coalesce(get_loss_codes.fire, 0) <> 0;
    flood boolean := coalesce(get_loss_codes.water, 0) <> 0;
    codes text[] := ARRAY[]::text[];
BEGIN
    IF burn THEN
        IF coalesce(total_burn, 0) <> 0 THEN codes := codes || 'BURN'::text; END IF;
        IF coalesce(engine_burn, 0) <> 0 THEN codes := codes || 'BURN - ENGINE'::text; END IF;
        IF coalesce(interior_burn, 0) <> 0 THEN codes := codes || 'BURN - INTERIOR'::text; END IF;
        IF cardinality(codes) = 0 THEN codes := codes || 'BURN'::text; END IF;
    END IF;
    -- Fresh or salt water, or the flood flag alone, is one kind of damage.
    IF flood THEN codes := codes || 'WATER/FLOOD'::text; END IF;
    IF hit THEN
        IF coalesce(roll, 0) <> 0 THEN codes := codes || 'ROLLOVER'::text; END IF;
        IF coalesce(all_over, 0) <> 0 THEN codes := codes || 'ALL OVER'::text; END IF;
        IF coalesce(front, 0) <> 0 OR coalesce(right_front, 0) <> 0 OR coalesce(left_front, 0) <> 0 THEN
            codes := codes || 'FRONT END'::text;
        END IF;
        IF coalesce(rear, 0) <> 0 OR coalesce(right_rear, 0) <> 0 OR coalesce(left_rear, 0) <> 0 THEN
            codes := codes || 'REAR END'::text;
        END IF;
        IF coalesce(right_side, 0) <> 0 OR coalesce(left_side, 0) <> 0 THEN codes := codes || 'SIDE'::text; END IF;
        IF coalesce(undercarriage, 0) <> 0 THEN codes := codes || 'UNDERCARRIAGE'::text; END IF;
    END IF;
    IF coalesce(hail, 0) <> 0 THEN codes := codes || 'HAIL'::text; END IF;
    IF coalesce(vandalized, 0) <> 0 THEN codes := codes || 'VANDALISM'::text; END IF;
    IF coalesce(stripped, 0) <> 0 THEN codes := codes || 'STRIPPED'::text; END IF;
    IF coalesce(theft, 0) <> 0 THEN codes := codes || 'THEFT RECOVERY'::text; END IF;
    IF cardinality(codes) = 0 THEN
        short_description := primary_damage;
        full_description := primary_damage;
        RETURN;
    END IF;
    short_description := codes[1];
    full_description := array_to_string(codes, ', ');
END
$$;
