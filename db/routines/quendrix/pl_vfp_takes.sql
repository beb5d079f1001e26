-- after: 0039_fee_plans_tow_plans_web_content
CREATE OR REPLACE FUNCTION quendrix.pl_vfp_takes(p pl_vfp, ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer)
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE
AS $function$
BEGIN
    RETURN nvl(p.active, 0) <> 0 AND nvl(p.only_manual, 0) = 0
       AND (nvl(p.not_vehicle_flag, 0) <> 0) = (nvl(inon_vehicle, 0) <> 0)
       AND (p.startdate IS NULL OR p.startdate::pg_catalog.date <= icall_date)
       AND (p.enddate IS NULL OR p.enddate::pg_catalog.date >= icall_date)
       AND (p.agemin IS NULL OR extract(year FROM icall_date) - nvl(iyear, 0) >= p.agemin)
       AND (p.agemax IS NULL OR extract(year FROM icall_date) - nvl(iyear, 0) <= p.agemax)
       AND (p.acvmin IS NULL OR nvl(iacv, 0) >= p.acvmin)
       AND (p.acvmax IS NULL OR nvl(p.acvmax, 0) = 0 OR nvl(iacv, 0) <= p.acvmax)
       AND (btrim(coalesce(p.instate_list, '')) = '' OR quendrix.pl_list_has(p.instate_list, istate))
       AND NOT quendrix.pl_list_has(p.notinstate_list, istate)
       AND (btrim(coalesce(p.nicb_list, '')) = '' OR quendrix.pl_list_has(p.nicb_list, inicb))
       AND (NOT EXISTS (SELECT 1 FROM quendrix.pl_vfp_office O WHERE O.vfp_id = p.id AND nvl(O.office_id, 0) <> 0)
            OR EXISTS (SELECT 1 FROM quendrix.pl_vfp_office O WHERE O.vfp_id = p.id AND O.office_id = ifiling_id));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfp_takes(p pl_vfp, ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_takes(p pl_vfp, ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_takes(p pl_vfp, ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_takes(p pl_vfp, ifiling_id bigint, icall_date pg_catalog.date, iyear integer, iacv numeric, inicb text, istate text, inon_vehicle integer) TO zelto_user;
