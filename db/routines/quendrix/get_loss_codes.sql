-- after: 0002_users_and_roles
-- The damage of a vehicle from its flags, as the damage names of cardamage: the short
-- description is the worst kind of damage (fire before flood before a roll, all-over and the
-- collision sides, then hail, vandalism, stripping and theft), the full one every kind in that
-- order joined by ", ". The details of collision, fire and flood count only while their kind is
-- ticked; a fire without details is "BURN". With no damage ticked the primary damage given
-- stays. Running or not does not change the damage.
CREATE OR REPLACE FUNCTION quendrix.get_loss_codes(collision integer DEFAULT 0, front integer DEFAULT 0, right_front integer DEFAULT 0, left_front integer DEFAULT 0, rear integer DEFAULT 0, right_rear integer DEFAULT 0, left_rear integer DEFAULT 0, right_side integer DEFAULT 0, left_side integer DEFAULT 0, all_over integer DEFAULT 0, undercarriage integer DEFAULT 0, roll integer DEFAULT 0, fire integer DEFAULT 0, engine_burn integer DEFAULT 0, interior_burn integer DEFAULT 0, total_burn integer DEFAULT 0, hail integer DEFAULT 0, water integer DEFAULT 0, fresh_water integer DEFAULT 0, salt_water integer DEFAULT 0, theft integer DEFAULT 0, stripped integer DEFAULT 0, vandalized integer DEFAULT 0, operable integer DEFAULT NULL::integer, non_operable integer DEFAULT NULL::integer, primary_damage text DEFAULT NULL::text, OUT short_description character varying, OUT full_description character varying)
 RETURNS record
 LANGUAGE plpgsql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.get_loss_codes(collision integer, front integer, right_front integer, left_front integer, rear integer, right_rear integer, left_rear integer, right_side integer, left_side integer, all_over integer, undercarriage integer, roll integer, fire integer, engine_burn integer, interior_burn integer, total_burn integer, hail integer, water integer, fresh_water integer, salt_water integer, theft integer, stripped integer, vandalized integer, operable integer, non_operable integer, primary_damage text, OUT short_description character varying, OUT full_description character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_loss_codes(collision integer, front integer, right_front integer, left_front integer, rear integer, right_rear integer, left_rear integer, right_side integer, left_side integer, all_over integer, undercarriage integer, roll integer, fire integer, engine_burn integer, interior_burn integer, total_burn integer, hail integer, water integer, fresh_water integer, salt_water integer, theft integer, stripped integer, vandalized integer, operable integer, non_operable integer, primary_damage text, OUT short_description character varying, OUT full_description character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_loss_codes(collision integer, front integer, right_front integer, left_front integer, rear integer, right_rear integer, left_rear integer, right_side integer, left_side integer, all_over integer, undercarriage integer, roll integer, fire integer, engine_burn integer, interior_burn integer, total_burn integer, hail integer, water integer, fresh_water integer, salt_water integer, theft integer, stripped integer, vandalized integer, operable integer, non_operable integer, primary_damage text, OUT short_description character varying, OUT full_description character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.get_loss_codes(collision integer, front integer, right_front integer, left_front integer, rear integer, right_rear integer, left_rear integer, right_side integer, left_side integer, all_over integer, undercarriage integer, roll integer, fire integer, engine_burn integer, interior_burn integer, total_burn integer, hail integer, water integer, fresh_water integer, salt_water integer, theft integer, stripped integer, vandalized integer, operable integer, non_operable integer, primary_damage text, OUT short_description character varying, OUT full_description character varying) TO zelto_user;
