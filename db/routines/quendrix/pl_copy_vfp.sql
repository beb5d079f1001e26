-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_copy_vfp(isource bigint, ivendors bigint[], iplans bigint[])
 RETURNS bigint[]
 LANGUAGE plpgsql
AS $function$
DECLARE
    src pl_vfp;
    plans bigint[];
    vendors bigint[];
    made boolean[];
BEGIN
    SELECT * INTO src FROM pl_vfp WHERE id = isource;
    SELECT array_agg(coalesce(t.plan, quendrix.draw_key('seq_pl_vfp')::integer) ORDER BY t.n), array_agg(t.vendor ORDER BY t.n),
           array_agg(t.plan IS NULL ORDER BY t.n)
    INTO plans, vendors, made
    FROM unnest(ivendors, iplans) WITH ORDINALITY AS t (vendor, plan, n);
    IF plans IS NULL THEN
        RETURN ARRAY[]::bigint[];
    END IF;
    INSERT INTO pl_vfp (id, vendor_id)
    SELECT t.plan, t.vendor FROM unnest(plans, vendors, made) AS t (plan, vendor, made) WHERE t.made;
    DELETE FROM pl_vfp_charge WHERE vfp_id = ANY (iplans);
    DELETE FROM pl_vfp_tow_detail WHERE vfp_id = ANY (iplans);
    UPDATE pl_vfp SET fp_id = src.fp_id, tow_plan_id = src.tow_plan_id, matching_order = src.matching_order,
        active = src.active, startdate = src.startdate, enddate = src.enddate, plan_code = src.plan_code,
        plan_name = src.plan_name, plan_charge_notes = src.plan_charge_notes, agemin = src.agemin, agemax = src.agemax,
        acvmin = src.acvmin, acvmax = src.acvmax, instate_list = src.instate_list, notinstate_list = src.notinstate_list,
        nicb_list = src.nicb_list, not_vehicle_flag = src.not_vehicle_flag, only_manual = src.only_manual,
        dpv_suggest_flag = src.dpv_suggest_flag, dpv_suggest_event = src.dpv_suggest_event, dpv_style = src.dpv_style,
        dpv_amt = src.dpv_amt, vfp_comments = src.vfp_comments
    WHERE id = ANY (plans);
    PERFORM pl_copy_vfp_charges(isource, plans);
    INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, county, zip, fee, destination_location_id)
    SELECT t.plan, D.statecode, D.county, D.zip, D.fee, D.destination_location_id
    FROM unnest(plans) AS t (plan) CROSS JOIN pl_vfp_tow_detail D
    WHERE D.vfp_id = isource
    ORDER BY t.plan, D.id;
    -- A plan of the source's own vendor takes the source's offices in place of its own.
    DELETE FROM pl_vfp_office O
    USING unnest(plans, vendors) AS t (plan, vendor)
    WHERE O.vfp_id = t.plan AND t.vendor = src.vendor_id AND t.plan <> isource;
    INSERT INTO pl_vfp_office (vfp_id, office_id)
    SELECT t.plan, O.office_id
    FROM unnest(plans, vendors) AS t (plan, vendor) JOIN pl_vfp_office O ON O.vfp_id = isource AND O.office_id IS NOT NULL
    WHERE t.vendor = src.vendor_id AND t.plan <> isource
    ORDER BY t.plan, O.id;
    RETURN plans;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_copy_vfp(isource bigint, ivendors bigint[], iplans bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp(isource bigint, ivendors bigint[], iplans bigint[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp(isource bigint, ivendors bigint[], iplans bigint[]) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_vfp(isource bigint, ivendors bigint[], iplans bigint[]) TO zelto_user;
