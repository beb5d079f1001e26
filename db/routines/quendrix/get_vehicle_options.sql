-- after: 0002_users_and_roles
-- The options ticked on a vehicle, in a fixed order, separated by ", "; empty when none.
CREATE OR REPLACE FUNCTION quendrix.get_vehicle_options(iinventoryid bigint)
 RETURNS character varying
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT coalesce(string_agg(o.caption, ', ' ORDER BY o.pos), '')
    FROM pl_inventory i
    CROSS JOIN LATERAL (VALUES
        (1, 'A/C', nvl(i.option_air_conditioner, 0)), (2, 'Dual A/C', nvl(i.option_dual_ac, 0)),
        (3, 'P/S', nvl(i.option_power_steering, 0)), (4, 'P/B', greatest(nvl(i.option_power_brakes, 0), nvl(i.option_power_breaks, 0))),
        (5, 'P/W', nvl(i.option_power_windows, 0)), (6, 'P/L', nvl(i.option_power_locks, 0)),
        (7, 'P/Seats', nvl(i.option_power_seats, 0)), (8, 'Tilt', nvl(i.option_tilt, 0)), (9, 'Cruise', nvl(i.option_cruise, 0)),
        (10, 'Airbags', nvl(i.option_airbags, 0)), (11, 'Radio', nvl(i.option_radio, 0)), (12, 'Cassette', nvl(i.option_cassette, 0)),
        (13, 'CD', nvl(i.option_cd, 0)), (14, 'CD Changer', nvl(i.option_cd_changer, 0)), (15, 'DVD', nvl(i.option_dvd_player, 0)),
        (16, 'Moonroof', nvl(i.option_moonroof, 0)), (17, 'Sunroof', nvl(i.option_sunroof, 0)), (18, 'Power Roof', nvl(i.option_power_roof, 0)),
        (19, 'T-Top', nvl(i.option_t_top, 0)), (20, 'Convertible', nvl(i.option_convertible, 0)), (21, '4x4', nvl(i.option_4x4, 0)),
        (22, 'Leather', nvl(i.option_leather_seats, 0)), (23, 'Cloth', nvl(i.option_cloth_seats, 0)), (24, 'Vinyl', nvl(i.option_vinyl_seats, 0)),
        (25, 'Bucket Seats', nvl(i.option_bucket_seats, 0)), (26, 'Bench Seats', nvl(i.option_bench_seats, 0)),
        (27, 'Captain Chairs', nvl(i.option_captain_chairs, 0)), (28, 'Roof Rack', nvl(i.option_roof_rack, 0)),
        (29, 'Rear Defogger', nvl(i.option_rear_defogger, 0)), (30, 'OnStar', nvl(i.option_on_star, 0))
    ) AS o (pos, caption, ticked)
    WHERE i.id = iinventoryid AND o.ticked <> 0
$function$;
REVOKE ALL ON FUNCTION quendrix.get_vehicle_options(iinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_vehicle_options(iinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_vehicle_options(iinventoryid bigint) TO zelto_user;
